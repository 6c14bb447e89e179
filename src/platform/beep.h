#pragma once

// The platform's default beep.
class Beep
{
public:
    virtual ~Beep() = default;
    virtual void beep() = 0;
};

class SystemBeep : public Beep
{
public:
    void beep() override;
};
