// What a file holds at this moment: the number of its lines, -1 when it
// cannot be read.
#include <cstdio>

extern "C" int tb_lines(const char *p_path) {
  FILE *l_file = fopen(p_path, "r");
  if (!l_file) return -1;
  int l_lines = 0;
  for (int c; (c = fgetc(l_file)) != EOF;) l_lines += c == '\n';
  fclose(l_file);
  return l_lines;
}
