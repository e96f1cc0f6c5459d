// The standard streams, as the files the sinks write must know them: which
// of them a path names, and descriptors that stay clear of them.
#ifndef KESTRANE_SINKS_STREAMS_H
#define KESTRANE_SINKS_STREAMS_H

// The name of the standard stream that p_path names ("standard output",
// "standard error"), when writing it would mix two writers in one file: a
// regular file or a FIFO (a character device such as /dev/null or a
// terminal takes both); else NULL.
const char *standard_stream_of(const char *p_path);

// p_fd, or a copy of it above descriptors 0 to 2, which belong to the
// standard streams even while one of them is closed (p_fd is then closed);
// -1 with errno when the copy cannot be made. A negative p_fd is given back.
int fd_above_standard_streams(int p_fd);

#endif
