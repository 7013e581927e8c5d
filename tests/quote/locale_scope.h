#pragma once
// Sets the whole locale for one scope and goes back to "C" after it.
#include <clocale>

class locale_scope {
public:
    explicit locale_scope(const char* name)
        : ok_(setlocale(LC_ALL, name) != nullptr)
    {
    }
    ~locale_scope() { setlocale(LC_ALL, "C"); }
    bool ok() const { return ok_; }

private:
    bool ok_;
};
