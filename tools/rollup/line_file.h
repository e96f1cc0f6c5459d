// The lines of a file, read with the system's own calls: no stdio stream,
// whose opening and closing take one lock that all the roll-up's threads
// share, so that many small files read in parallel. The file is read 16 KiB
// at a time (a line may be longer): a run's records are mostly smaller, and
// each reading thread's memory stays the same for files of any length.
#ifndef KESTRANE_ROLLUP_LINE_FILE_H
#define KESTRANE_ROLLUP_LINE_FILE_H

#include <cstddef>
#include <string>

class LineFile {
 public:
  explicit LineFile(const std::string &p_path);
  ~LineFile();
  LineFile(const LineFile &) = delete;
  LineFile &operator=(const LineFile &) = delete;

  // 0, or the errno of the failed open or read.
  int error() const { return m_errno; }
  // The next line into p_line, without its newline; *p_whole is false for a
  // last line that has none. False at the end of the file or after an error.
  bool next(std::string &p_line, bool *p_whole);

 private:
  bool fill();

  int m_fd;
  int m_errno = 0;
  bool m_end = false;
  size_t m_at = 0, m_len = 0;
  char m_buffer[16384];
};

#endif
