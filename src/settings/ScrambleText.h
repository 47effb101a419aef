#pragma once

#include <QString>
#include <functional>

// A uniformly distributed whole number from 0 to bound - 1.
using RandomSource = std::function<int(int bound)>;
RandomSource SystemRandom();

// The scrambled form in which older installations kept the password: four
// upper-case hex digits per character (a random digit, the character's 8-bit
// code XOR a byte of the key, a random digit), then the key itself. The key is
// stored beside the text, so this hides nothing; it is only read, to move such
// a password into the desktop's secret store.
QString ScrambleText(const QString& text, bool encode, const RandomSource& random = SystemRandom());
