#pragma once

#include "commands/GlobalAuthorization.h"

// For the life of a test: the given Authorization back-end (none: the test
// sets its own), and no authorization saved from an earlier batch, before or
// after.
class AuthorizationScope
{
public:
    explicit AuthorizationScope(Authorization::Factory factory = {})
    {
        forget();
        Authorization::setFactory(std::move(factory));
    }
    ~AuthorizationScope()
    {
        forget();
        Authorization::setFactory({});
    }
    AuthorizationScope(const AuthorizationScope &) = delete;
    AuthorizationScope &operator=(const AuthorizationScope &) = delete;

    // As at the start of a run: the next batch asks for the password.
    static void forget()
    {
        GlobalAuthorization::SavedAuth.reset();
        GlobalAuthorization::SavedAuthForm.clear();
    }
};
