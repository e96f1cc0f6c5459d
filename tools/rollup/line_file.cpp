/*
 * Cuts a file into lines from one fixed buffer: next() consumes the bytes between m_at and m_len
 * and has fill() read more when the two meet.
 */
#include "line_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

LineFile::LineFile(const std::string &p_path) : m_fd(open(p_path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (m_fd < 0) m_errno = errno;
}

LineFile::~LineFile() {
  if (m_fd >= 0) close(m_fd);
}

bool LineFile::fill() {
  if (m_fd < 0 || m_end) return false;
  ssize_t l_n;
  do {
    l_n = read(m_fd, m_buffer, sizeof m_buffer);
  } while (l_n < 0 && errno == EINTR);
  if (l_n < 0) m_errno = errno;
  // End of file and a failed read both set m_end, so read is not called again.
  if (l_n <= 0) {
    m_end = true;
    return false;
  }
  m_at = 0;
  m_len = static_cast<size_t>(l_n);
  return true;
}

bool LineFile::next(std::string &p_line, bool *p_whole) {
  p_line.clear();
  bool l_any = false;
  for (;;) {
    if (m_at == m_len && !fill()) {
      *p_whole = false;
      // Bytes after the last newline still count as a line, unless a read error cut them short.
      return l_any && m_errno == 0;
    }
    l_any = true;
    const char *l_start = m_buffer + m_at;
    const char *l_newline = static_cast<const char *>(std::memchr(l_start, '\n', m_len - m_at));
    if (l_newline) {
      p_line.append(l_start, static_cast<size_t>(l_newline - l_start));
      // Steps past the newline too: for "ab\ncd", m_at goes from 0 to 3.
      m_at += static_cast<size_t>(l_newline - l_start) + 1;
      *p_whole = true;
      return true;
    }
    p_line.append(l_start, m_len - m_at);
    m_at = m_len;
  }
}
