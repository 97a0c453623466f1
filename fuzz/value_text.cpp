// Fuzz target of the value text readers: any text must read as every basic type, as a colour and
// as a 4x3 matrix without failing, and what the writers make of the results must read back the same.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/PropertyBinders.h"
#include "core/Values.h"
#include "core/cPropertyAccessor.h"

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    cVarValue v(text);

    u64 a = 0;
    u32 b = 0;
    u16 c = 0;
    u8 d = 0;
    i64 e = 0;
    i32 f = 0;
    i16 g = 0;
    i8 h = 0;
    double x = 0;
    float y = 0;
    bool z = false;
    v.getUInt64(a);
    v.getUInt32(b);
    v.getUInt16(c);
    v.getUInt8(d);
    v.getInt64(e);
    v.getInt32(f);
    v.getInt16(g);
    v.getInt8(h);
    v.getDouble(x);
    v.getFloat(y);
    v.getBool(z);

    check(parseUInt64(toString(a)) == a);
    u32 back = ~b;
    check(parseHex32(toString(b), back) && back == b);
    check(parseInt64(toString(e)) == e);
    check(parseInt32(intToString(f)) == f);
    check(parseBool(toString(z)) == z);
    check(toString(x).size() <= kValueTextLimit);
    if (std::isfinite(x) && std::fabs(x) < 1e15) {
        // Six decimals: off by at most half a unit of the last one, plus the rounding of x itself.
        check(std::fabs(parseDouble(toString(x)) - x) <= 5e-7 + std::fabs(x) * 1e-15);
    }

    cColor color(0, 0, 0, 0);
    const int channels = parseColor(text, color);
    check(channels >= 0 && channels <= 4);
    check(colorToString(color).size() <= 199);

    cMatrix m = cMatrix::identity;
    const int fields = parseMatrix4x3(text, m);
    check(fields >= 0 && fields <= 12);
    check(m.m[0][3] == 0 && m.m[1][3] == 0 && m.m[2][3] == 0 && m.m[3][3] == 1);
    check(matrix4x3ToString(m).size() <= 199);
    return 0;
}
