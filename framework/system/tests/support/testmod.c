/* A library the module-loading tests load by name. */
__attribute__((visibility("default"))) int UlmTestAdd(int a, int b) { return a + b; }
__attribute__((visibility("default"))) const char* UlmTestName(void) { return "testmod"; }
