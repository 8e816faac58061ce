/*
 * Typed lookups over a map's or an object's properties. Each reader stores the fallback first and
 * returns true if the name is absent. A present value must pass a test of its declared type and
 * then of its text. A bad one returns false through level_fault with the property's own place, and
 * out still holds the fallback.
 */
#include "level/map_properties.hpp"

#include <cmath>
#include <cstdlib>

namespace rc {

bool number_property(const Properties& props, const char* name, double fallback, double& out,
                     std::string& error) {
    const auto it = props.find(name);
    out = fallback;
    if (it == props.end()) return true;
    const Property& p = it->second;
    if (p.type != "float" && p.type != "int")
        return level_fault(error, p.where,
                           std::string("property '") + name + "' must be a float, not " + p.type);
    // end must reach the closing null, so "12px" is refused. Empty text leaves end on that null as
    // well, hence its own test. isfinite turns away "inf", "nan" and an overflow such as "1e999".
    char* end = nullptr;
    const double v = std::strtod(p.value.c_str(), &end);
    if (p.value.empty() || *end != '\0' || !std::isfinite(v))
        return level_fault(error, p.where, std::string("property '") + name + "' is not a finite number");
    out = v;
    return true;
}

bool bool_property(const Properties& props, const char* name, bool fallback, bool& out, std::string& error) {
    const auto it = props.find(name);
    out = fallback;
    if (it == props.end()) return true;
    const Property& p = it->second;
    if (p.type != "bool" || (p.value != "true" && p.value != "false"))
        return level_fault(error, p.where, std::string("property '") + name + "' must be a bool");
    out = p.value == "true";
    return true;
}

bool string_property(const Properties& props, const char* name, const std::string& fallback, std::string& out,
                     std::string& error) {
    const auto it = props.find(name);
    out = fallback;
    if (it == props.end()) return true;
    const Property& p = it->second;
    if (p.type != "string" && p.type != "file")
        return level_fault(error, p.where,
                           std::string("property '") + name + "' must be a string, not " + p.type);
    if (p.value.empty()) return level_fault(error, p.where, std::string("property '") + name + "' is empty");
    out = p.value;
    return true;
}

}  // namespace rc
