/* The executable of the test bundle: one function and one data symbol. */
int QZXTestBundleAnswer(void) { return 42; }
int QZXTestBundleValue = 7;
