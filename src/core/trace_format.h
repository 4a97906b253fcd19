/*
 * Builds one line of text from an event's arguments and writes it to the trace under the event's
 * name. WriteTrace passes the arguments in order to AppendTraceArg, which chooses the format from
 * the type at compile time and calls itself for the elements of a vector. The order of its
 * branches matters: bool and floating-point types also count as arithmetic, and char pointers
 * convert to string_view, so those tests come before the broader ones.
 */
#pragma once
// How event arguments read in the trace: enumerations by name, objects and components by their
// object's name, numbers in shortest form, points with two decimals.
#include "platform/app/trace.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace game {

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

template <class T> void AppendTraceArg(std::string& out, const T& v) {
    using D = std::decay_t<T>;
    char buf[64];
    if constexpr (std::is_same_v<D, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<D>) {
        const char* n = platform::TypeOf<D>().EnumName(int64_t(v));
        // A value without a registered name is written as its number.
        out += n ? n : std::to_string(int64_t(v));
    } else if constexpr (std::is_floating_point_v<D>) {
        // %g keeps six significant digits, so 1234567 reads 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%g", double(v));
        out += buf;
    } else if constexpr (std::is_arithmetic_v<D>) {
        out += std::to_string(v);
    } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
        out += std::string_view(v);
    } else if constexpr (std::is_same_v<D, platform::Vec3>) {
        // Very large coordinates can outgrow buf; snprintf then cuts the text short but still
        // terminates it.
        std::snprintf(buf, sizeof buf, "(%.2f,%.2f,%.2f)", v.x, v.y, v.z); // points: two decimals
        out += buf;
    } else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        if (!v) {
            out += "null";
        } else if constexpr (std::is_base_of_v<platform::Component, P>) {
            out += v->object().name();
        } else if constexpr (std::is_same_v<P, platform::Object>) {
            out += v->name();
        } else if constexpr (std::is_same_v<P, platform::Transform>) {
            out += v->object().name();
        } else if constexpr (requires { v->Name; }) {
            // Chosen by the presence of a Name member, so a new asset type that has one needs no
            // branch here.
            out += v->Name; // presets and other named assets
        } else {
            out += platform::TypeOf<P>().name;
        }
    } else if constexpr (IsVector<D>::value) {
        // Elements 1 and 2 read [1,2]; an empty vector reads [].
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            AppendTraceArg(out, v[i]);
        }
        out += ']';
    } else {
        out += '-'; // callbacks and records carry nothing readable
    }
}

template <class... Args> void WriteTrace(const char* name, const Args&... args) {
    // The separating space depends on the line already holding text: 3 and true give "3 true", and
    // no arguments give an empty line.
    std::string line;
    ((line.empty() ? void() : void(line += ' '), AppendTraceArg(line, args)), ...);
    platform::trace::Write(name, line);
}

} // namespace game
