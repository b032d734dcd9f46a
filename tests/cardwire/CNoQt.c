/* A plain C caller of the card library runs the console's road on the bench without loading Qt
 * or the bench window. */
#include <stdio.h>
#include <string.h>

int cardwire_c_road(char* message, size_t capacity);

/* Whether a mapped file of this process has text in its name. */
static int Mapped(const char* text) {
    FILE* maps = fopen("/proc/self/maps", "r");
    if (maps == NULL) {
        perror("/proc/self/maps");
        return -1;
    }
    char line[4096];
    int found = 0;
    while (!found && fgets(line, sizeof line, maps) != NULL) found = strstr(line, text) != NULL;
    fclose(maps);
    return found;
}

int main(void) {
    char message[256] = "";
    if (cardwire_c_road(message, sizeof message) != 0) {
        fprintf(stderr, "the road failed: %s\n", message);
        return 1;
    }
    /* Seen at all, so the check below reads the right file. */
    if (Mapped("libcardwire") != 1) {
        fprintf(stderr, "libcardwire is not among the mapped files\n");
        return 1;
    }
    const char* unwanted[] = {"libQt6", "cardbench-benchwindow"};
    for (size_t i = 0; i < sizeof unwanted / sizeof unwanted[0]; ++i) {
        if (Mapped(unwanted[i]) != 0) {
            fprintf(stderr, "%s is loaded\n", unwanted[i]);
            return 1;
        }
    }
    return 0;
}
