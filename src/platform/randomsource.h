/*
 * Declares the random source seam and its standard-library implementation.
 */
#pragma once

#include <random>

// The program's one random number generator, uniform in [0, 1).
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual void seedFromTimer() = 0;
    virtual double next() = 0;
};

// Unseeded, the engine starts from its fixed default seed, so each run repeats one sequence.
class SystemRandom : public RandomSource
{
public:
    void seedFromTimer() override;
    double next() override;

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};
