#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace gleamplate {

// The application's Java side as the game reaches it: static methods looked up by class, name and signature at
// every call. A method that is missing, or that throws, is skipped and reads as false.
class JavaSide {
public:
    virtual ~JavaSide() = default;
    // Calls a static method that returns nothing, with text arguments.
    virtual void callVoid(std::string_view className, std::string_view method, std::string_view signature,
                          std::span<const std::string> args) = 0;
    // Calls a static method without arguments that returns a boolean; false when it cannot be called.
    virtual bool callBool(std::string_view className, std::string_view method, std::string_view signature) = 0;
};

// The Java side in use. Until a host installs one, every call is skipped.
JavaSide& javaSide();
void setJavaSide(std::unique_ptr<JavaSide> side);

}  // namespace gleamplate
