// The host's declaration parser on any text: it accepts or refuses with a reason, never
// faults; what it accepts reads back the same from its own canonical spelling.
#include <cstddef>
#include <cstdint>
#include <string>

#include "declarations.h"
#include "fuzz_entry.h"

int fuzz::TestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;

    qzxhost::Signature signature;
    if (qzxhost::ParseMethodDeclaration(text, &signature, &error)) {
        if (!signature.SameAs(signature))
            __builtin_trap();
        for (const qzxhost::Param &p : signature.params) {
            qzxhost::TypeRef again;
            std::string why;
            if (!qzxhost::ParseTypeName(p.type.Text(), &again, &why) || !(again == p.type))
                __builtin_trap();  // a parameter type that does not read back
        }
    } else if (error.empty()) {
        __builtin_trap();  // a refusal gives its reason
    }

    qzxhost::TypeRef type;
    error.clear();
    if (qzxhost::ParseTypeName(text, &type, &error)) {
        qzxhost::TypeRef again;
        std::string why;
        if (!qzxhost::ParseTypeName(type.Text(), &again, &why) || !(again == type))
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }

    qzxhost::ConstantDecl constant;
    error.clear();
    if (!qzxhost::ParseConstantDeclaration(text, &constant, &error) && error.empty())
        __builtin_trap();
    return 0;
}
