/* A module library that forgot its entry: it loads, but defines no "main" of its own. It needs
 * the probe library, whose "main" the loader finds through it. */
__attribute__((visibility("default"))) int QvNoEntryVersion(void) { return 1; }
