/*
 * Holds the one JavaSide in use behind a function-local static, which starts as a stand-by that
 * skips calls and answers false, so javaSide() has an object to return from the first call on.
 */
#include "app/java_side.h"

namespace gleamplate {

namespace {

class AbsentJavaSide : public JavaSide {
public:
    void callVoid(std::string_view, std::string_view, std::string_view, std::span<const std::string>) override {}
    bool callBool(std::string_view, std::string_view, std::string_view) override { return false; }
};

std::unique_ptr<JavaSide>& current() {
    static std::unique_ptr<JavaSide> side = std::make_unique<AbsentJavaSide>();
    return side;
}

}  // namespace

JavaSide& javaSide() { return *current(); }

void setJavaSide(std::unique_ptr<JavaSide> side) {
    // Null brings the stand-by back, so the pointer that javaSide() dereferences stays set. The
    // previous side is destroyed here, and references to it end.
    current() = side ? std::move(side) : std::make_unique<AbsentJavaSide>();
}

}  // namespace gleamplate
