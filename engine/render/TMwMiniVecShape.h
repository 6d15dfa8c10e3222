#pragma once

#include <cstddef>
#include <cstdint>

namespace KW50
{

// A shape program of a vector font: the bytes from the program's first command to the end of the
// data that holds it. The interpreter never reads past length, so a program that lacks its end
// command stops at the end of its font's data. An empty shape (null program) draws nothing.
struct TMwMiniVecShape
{
    const uint8_t* program = nullptr;
    size_t length = 0;

    constexpr bool IsEmpty() const { return program == nullptr || length == 0; }
};

} // namespace KW50
