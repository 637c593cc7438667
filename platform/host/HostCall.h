#pragma once

#include "../OleAuto.h"

#include <string>
#include <vector>

namespace MorvekPlatform
{
// One call that a host object received. kind is "get", "put", "call", "query" (an interface query, the interface
// id being the argument), "advise" or "unadvise" (the connection's interface id being the argument). Arguments are
// in call order, rendered as text: a 32-bit integer in decimal, a text in single quotes, "bool:" and the value,
// a double as by %g, "object" or "null", "[a,b]" for an array, and "&" before a by-reference argument.
struct HostCall
{
    std::string object;
    DISPID dispid = 0;
    std::string kind;
    std::vector<std::string> arguments;

    friend bool operator==(const HostCall&, const HostCall&) = default;
};

// The text form of one argument as HostCall records it.
std::string FormatArgument(const VARIANT& argument);
// The registry form of an id in UTF-8.
std::string GuidText(REFGUID guid);
} // namespace MorvekPlatform
