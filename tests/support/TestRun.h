#pragma once

// Runs the tests of the binary without a display or a sound card unless a
// test asks for one, each test on freshly reset services and environment.
int RunAllTests(int argc, char** argv);
