/*
 * Finds a standard stream by device and inode, so a link to its file matches too, and moves low
 * descriptors up.
 */
#include "sinks/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

const char *standard_stream_of(const char *p_path) {
  struct stat l_named;
  if (stat(p_path, &l_named) != 0 || S_ISCHR(l_named.st_mode)) return nullptr;
  const char *const l_names[] = {"standard output", "standard error"};
  for (int l_fd = 1; l_fd <= 2; ++l_fd) {
    struct stat l_stream;
    // A closed stream fails fstat and matches nothing.
    if (fstat(l_fd, &l_stream) == 0 && l_named.st_dev == l_stream.st_dev &&
        l_named.st_ino == l_stream.st_ino) {
      return l_names[l_fd - 1];
    }
  }
  return nullptr;
}

int fd_above_standard_streams(int p_fd) {
  if (p_fd < 0 || p_fd > 2) return p_fd;
  int l_moved = fcntl(p_fd, F_DUPFD_CLOEXEC, 3);
  // close may overwrite errno, so the reason fcntl failed is kept across it.
  int l_errno = errno;
  close(p_fd);
  errno = l_errno;
  return l_moved;
}
