/* Stands in for the Windows program in the installer tests. With --version it says which version it
 * is; started without arguments, as the installer starts it, it appends its version to
 * %LOCALAPPDATA%\kestrova-started.txt, so the test sees which version the installer started. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "--version") == 0) {
    printf("kestrova %s\n", STAND_IN_VERSION);
    return 0;
  }
  const char* local = getenv("LOCALAPPDATA");
  char path[1024];
  if (local == NULL || snprintf(path, sizeof path, "%s\\kestrova-started.txt", local) >= (int)sizeof path)
    return 1;
  FILE* file = fopen(path, "a");
  if (file == NULL)
    return 1;
  fprintf(file, "%s\n", STAND_IN_VERSION);
  return fclose(file) == 0 ? 0 : 1;
}
