// Text forms of colours and 4x3 matrices, and the geometry object's factory key.
#include "core/PropertyBinders.h"

namespace {
constexpr size_t kCompoundTextLimit = 199;

const int kMatrix4x3Elements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

std::string joinNumbers(const float* const* values, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += toString(*values[i]);
    }
    if (out.size() > kCompoundTextLimit) out.resize(kCompoundTextLimit);
    return out;
}

// Scans up to count "%f" fields separated by white space into the targets, stopping at the first
// field that cannot be read. Returns the number of fields read.
int scanNumbers(const std::string& text, float* const* targets, int count) {
    std::string_view rest(text);
    int read = 0;
    while (read < count) {
        float value = 0.0f;
        const size_t used = scanFloat(rest, value);
        if (used == 0) break;
        *targets[read++] = value;
        rest.remove_prefix(used);
    }
    return read;
}
}  // namespace

std::string colorToString(const cColor& color) {
    const float* values[4] = {&color.r, &color.g, &color.b, &color.a};
    return joinNumbers(values, 4);
}

int parseColor(const std::string& text, cColor& color) {
    float* targets[4] = {&color.r, &color.g, &color.b, &color.a};
    return scanNumbers(text, targets, 4);
}

std::string matrix4x3ToString(const cMatrix& matrix) {
    const float* values[12];
    for (int i = 0; i < 12; ++i) values[i] = &matrix.m[kMatrix4x3Elements[i] / 4][kMatrix4x3Elements[i] % 4];
    return joinNumbers(values, 12);
}

int parseMatrix4x3(const std::string& text, cMatrix& matrix) {
    float* targets[12];
    for (int i = 0; i < 12; ++i) targets[i] = &matrix.m[kMatrix4x3Elements[i] / 4][kMatrix4x3Elements[i] % 4];
    const int read = scanNumbers(text, targets, 12);
    matrix.m[0][3] = 0.0f;
    matrix.m[1][3] = 0.0f;
    matrix.m[2][3] = 0.0f;
    matrix.m[3][3] = 1.0f;
    return read;
}

const NameId& geometryTypeId() {
    static const NameId id("geometry");
    return id;
}
