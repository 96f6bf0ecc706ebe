// A tiny shared library for the loader test.
extern "C" int answer_of_library() { return 42; }
