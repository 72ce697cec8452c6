# Turns a compiled .res file into a C++ source that registers its bytes with
# the native Windows layer when the module holding it is loaded, and forgets
# them when it is unloaded.
# Inputs: RES_FILE, CPP_FILE, RC_NAME.
file(READ ${RES_FILE} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# sixteen bytes a line
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${CPP_FILE}
"// Generated from ${RC_NAME}.rc: its compiled resources (${byte_count} bytes).
#include <stddef.h>

extern \"C\" void PlatformRegisterResources(const void *data, size_t size);
extern \"C\" void PlatformUnregisterResources(const void *data);

namespace {

alignas(4) const unsigned char resourceBytes[] = {
    ${bytes}
};

struct ResourceRegistration {
    ResourceRegistration() { PlatformRegisterResources(resourceBytes, sizeof resourceBytes); }
    ~ResourceRegistration() { PlatformUnregisterResources(resourceBytes); }
};

ResourceRegistration registration;

}  // namespace
")
