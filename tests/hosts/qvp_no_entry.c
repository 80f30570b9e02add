/* A module library that forgot its entry: it loads, but exports no "main". */
__attribute__((visibility("default"))) int QvNoEntryVersion(void) { return 1; }
