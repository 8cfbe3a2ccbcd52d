#pragma once

#include <string>
#include <vector>

#include "app/java_side.h"

namespace testing_support {

// Stands in for the Java side in tests: remembers every call, and answers the online check as told.
class RecordingJavaSide : public gleamplate::JavaSide {
public:
    struct Call {
        std::string className;
        std::string method;
        std::string signature;
        std::vector<std::string> args;
    };

    void callVoid(std::string_view className, std::string_view method, std::string_view signature,
                  std::span<const std::string> args) override {
        calls.push_back(
            {std::string(className), std::string(method), std::string(signature), {args.begin(), args.end()}});
    }
    bool callBool(std::string_view className, std::string_view method, std::string_view signature) override {
        calls.push_back({std::string(className), std::string(method), std::string(signature), {}});
        return online;
    }

    // How many times `method` was called.
    int count(std::string_view method) const {
        int n = 0;
        for (const Call& c : calls) n += c.method == method;
        return n;
    }

    bool online = false;
    std::vector<Call> calls;
};

}  // namespace testing_support
