#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Collects what the code under test writes to std::cout while it lives.
class CaptureStdout
{
public:
    CaptureStdout() : previous (std::cout.rdbuf (buffer.rdbuf())) {}
    ~CaptureStdout() { std::cout.rdbuf (previous); }

    CaptureStdout (const CaptureStdout&) = delete;
    CaptureStdout& operator= (const CaptureStdout&) = delete;

    std::string text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* previous;
};
