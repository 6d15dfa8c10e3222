/*
 * Times the basic operations of the engine's string class: copying, appending, taking a part,
 * searching and reading by position. Each benchmark builds its text before the timed loop, at a
 * length taken from its argument, and hands its result to DoNotOptimize so that the compiler
 * cannot drop the work.
 */
#include "engine/foundation/str.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace KW50;

namespace
{

// The argument counts characters, not bytes. Positions 3, 10, 17 and so on get a two-byte
// character, so 16 characters take 18 bytes.
str MakeText(int64_t chars)
{
    // Mixed one- and two-byte characters, so positional access has real work to do.
    std::string text;
    for (int64_t i = 0; i < chars; ++i)
        text += (i % 7 == 3) ? "\xC3\xA9" : std::string(1, static_cast<char>('a' + i % 26));
    return str(text.c_str());
}

void BM_StrCopy(benchmark::State& state)
{
    str text = MakeText(state.range(0));
    for (auto _ : state)
    {
        str copy(text);
        benchmark::DoNotOptimize(copy.Buffer());
    }
}

void BM_StrAppend(benchmark::State& state)
{
    str piece = MakeText(state.range(0));
    for (auto _ : state)
    {
        // Starts empty on each pass, so the cost of growing is included: 8 pieces of 16 characters
        // end at 128.
        str s;
        for (int i = 0; i < 8; ++i)
            s += piece;
        benchmark::DoNotOptimize(s.Buffer());
    }
}

void BM_StrSubstr(benchmark::State& state)
{
    str text = MakeText(state.range(0));
    int32_t length = text.Length();
    for (auto _ : state)
    {
        // A length of 16 asks for 5 characters from position 8; the + 1 keeps the count above zero
        // for very short texts.
        str middle = text.Substr(length / 2, length / 4 + 1);
        benchmark::DoNotOptimize(middle.Buffer());
    }
}

void BM_StrFind(benchmark::State& state)
{
    str text = MakeText(state.range(0));
    // The letters before it run in alphabetical order and never spell the word, so the search has
    // to go through the whole text.
    text += str("needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find("needle"));
}

void BM_StrFindIgnoreCase(benchmark::State& state)
{
    str text = MakeText(state.range(0));
    // In capitals, so it is found only when case is ignored.
    text += str("NEEDLE");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find("needle", kStrIgnoreCase));
}

void BM_StrCharAtAscending(benchmark::State& state)
{
    str text = MakeText(state.range(0));
    int32_t length = text.Length();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        // Goes forward one position at a time; the sum makes every character read count towards
        // the result.
        for (int32_t i = 0; i < length; ++i)
            sum += text.CharAt(i);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_StrCopy)->Arg(16)->Arg(4096);
BENCHMARK(BM_StrAppend)->Arg(16)->Arg(4096);
BENCHMARK(BM_StrSubstr)->Arg(16)->Arg(4096);
BENCHMARK(BM_StrFind)->Arg(16)->Arg(4096);
BENCHMARK(BM_StrFindIgnoreCase)->Arg(16)->Arg(4096);
BENCHMARK(BM_StrCharAtAscending)->Arg(16)->Arg(4096);
