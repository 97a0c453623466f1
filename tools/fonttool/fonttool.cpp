// fonttool: bakes a TrueType font with FreeType into a bitmap ".font" file and its PNG page textures
// (white pixels, coverage in alpha), and writes a metrics table of what FreeType reported.
//
//   fonttool --font FILE.ttf --size PX --name NAME --out DIR [--page PX] [--table FILE] [--chars LIST]
//
// LIST adds characters: comma-separated hexadecimal codes or ranges ("2190-2193,25CF").
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Renders a set of characters from one font face, packs them into square pages and writes the
// pages, a binary font file and a text table. main runs in two passes: the first copies each
// glyph's bitmap and metrics into a Baked while raising the common ascent and descent, the second
// places the glyphs. Placement has to wait for the first pass, because every cell gets the same
// height. Output starts only after all glyphs are placed, pages before the font file that names
// them.
struct Options {
    std::string font, name, out, table, chars;
    int size = 0;
    int page = 256;
};

// Printable ASCII and Latin-1 (space is left out: the text layout turns a character without a
// glyph into the word gap), plus the typographic marks and letters that Latin-1 lacks.
std::set<unsigned> defaultCharacters() {
    // The set drops repeated codes and keeps them sorted, so glyph records come out in ascending
    // code order.
    std::set<unsigned> codes;
    for (unsigned c = 0x21; c <= 0x7E; ++c) codes.insert(c);
    // Skips 0x7F to 0x9F, which are control codes.
    for (unsigned c = 0xA0; c <= 0xFF; ++c) codes.insert(c);
    for (unsigned c : {0x152u, 0x153u, 0x160u, 0x161u, 0x178u, 0x17Du, 0x17Eu, 0x2013u, 0x2014u, 0x2018u, 0x2019u,
                       0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x20ACu, 0x2122u})
        codes.insert(c);
    return codes;
}

// Adds the listed codes: "2190-2193,25CF" adds five. An empty list or a trailing comma is
// accepted; an empty item in the middle, stray text or a descending range gives false, with the
// items before it already added.
bool addCharacters(const std::string& list, std::set<unsigned>& codes) {
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(at, end - at);
        char* rest = nullptr;
        const unsigned long first = std::strtoul(item.c_str(), &rest, 16);
        unsigned long last = first;
        if (*rest == '-') last = std::strtoul(rest + 1, &rest, 16);
        // The 0xFFFF limit matches the two bytes a code gets in the font file.
        if (rest == item.c_str() || *rest != '\0' || last < first || last > 0xFFFF) return false;
        for (unsigned long c = first; c <= last; ++c) codes.insert(unsigned(c));
        at = end + 1;
    }
    return true;
}

// One glyph on its way through both passes: rendering fills the metrics and coverage, packing the
// fields from page on.
struct Baked {
    unsigned code = 0;
    int advance = 0;      // FreeType's (hinted) advance, whole pixels
    long linearAdvance = 0;  // unhinted advance, 16.16 pixels
    int bitmapLeft = 0, bitmapTop = 0;
    int width = 0, rows = 0;
    std::vector<unsigned char> coverage;  // rows x width
    // Placement on the pages.
    unsigned page = 0, x = 0, y = 0;
    // Clear pixels to the left and right of the ink that complete the advance.
    unsigned before = 0, after = 0;
};

// One RGBA page: white, coverage in alpha.
struct Page {
    unsigned size;
    std::vector<unsigned char> rgba;
    // Pixels are white even at alpha 0, so blending neighbouring texels at a glyph's edge changes
    // only the alpha.
    explicit Page(unsigned s) : size(s), rgba(size_t(s) * s * 4, 0) {
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    }
};

bool writePng(const std::string& path, const Page& page) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back here with a non-zero value, which skips the block and
    // goes on to the cleanup. ok is set after the last write call, so a jump finds it still false.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, page.size, page.size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (unsigned y = 0; y < page.size; ++y)
            png_write_row(png, const_cast<png_bytep>(page.rgba.data() + size_t(y) * page.size * 4));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first in the expression so that the file is closed in either case; it also
    // reports buffered bytes that could not be written.
    return std::fclose(file) == 0 && ok;
}

void put32(std::string& out, unsigned v) {
    // Lowest byte first, whatever the machine's own order: 0x12345678 gives 78 56 34 12.
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, unsigned v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}
void putString(std::string& out, const std::string& s) {
    // The length counts bytes, and no terminator follows.
    put32(out, unsigned(s.size()));
    out += s;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

int usage() {
    std::fprintf(stderr,
                 "usage: fonttool --font FILE.ttf --size PX --name NAME --out DIR [--page PX] [--table FILE] "
                 "[--chars HEX,HEX-HEX]\n");
    return 2;
}

// Changes ASCII letters only, independent of the locale; the bytes of UTF-8 letters pass through.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--font") o.font = value;
        else if (key == "--size") o.size = std::atoi(value.c_str());
        else if (key == "--name") o.name = lower(value);
        else if (key == "--out") o.out = value;
        else if (key == "--page") o.page = std::atoi(value.c_str());
        else if (key == "--table") o.table = value;
        else if (key == "--chars") o.chars = value;
        else return usage();
    }
    // argc counts the program name, so an even value means an option lacks its value. Text that is
    // not a number reads as 0 in atoi and fails the range checks.
    if (argc % 2 == 0 || o.font.empty() || o.name.empty() || o.out.empty() || o.size < 4 || o.size > 256 ||
        o.page < 16 || o.page > 4096)
        return usage();
    std::set<unsigned> codes = defaultCharacters();
    if (!addCharacters(o.chars, codes)) return usage();

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "fonttool: FreeType does not start\n");
        return 1;
    }
    // FreeType calls return non-zero on error. If only the size is refused, the face is already
    // open and has to be released.
    if (FT_New_Face(library, o.font.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(o.size))) {
        std::fprintf(stderr, "fonttool: cannot open %s at %d px\n", o.font.c_str(), o.size);
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return 1;
    }

    // Render every glyph the face has; the cell spans the tallest ascent and deepest descent of all.
    std::vector<Baked> glyphs;
    // FreeType's scaled metrics are in 1/64 pixel, hence the shifts by 6. The descender is
    // normally negative and is negated to count rows below the baseline.
    int ascent = int(face->size->metrics.ascender >> 6);
    int descent = int(-face->size->metrics.descender >> 6);
    // Adding 32 rounds to the nearest pixel: 1000 is 15.625 px and gives 16.
    const int lineHeight = int((face->size->metrics.height + 32) >> 6);
    int spaceAdvance = 0;
    // The space has no record of its own, so its advance is measured here, with the same hinting
    // target as the glyphs. It stays 0 if the face has no space.
    if (FT_UInt space = FT_Get_Char_Index(face, ' '); space && !FT_Load_Glyph(face, space, FT_LOAD_TARGET_LIGHT))
        spaceAdvance = int((face->glyph->advance.x + 32) >> 6);
    for (unsigned code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is the face's missing-glyph shape; skipping it keeps placeholder boxes out of
        // the font. A skipped character does not change the exit status.
        if (!index) {
            std::fprintf(stderr, "fonttool: %s has no glyph for U+%04X\n", o.font.c_str(), code);
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
            std::fprintf(stderr, "fonttool: U+%04X does not render\n", code);
            continue;
        }
        // The slot is overwritten by the next load, so everything needed later is copied out.
        const FT_GlyphSlot slot = face->glyph;
        Baked g;
        g.code = code;
        g.advance = int((slot->advance.x + 32) >> 6);
        g.linearAdvance = long(slot->linearHoriAdvance);
        g.bitmapLeft = slot->bitmap_left;
        g.bitmapTop = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.rows = int(slot->bitmap.rows);
        g.coverage.resize(size_t(g.width) * g.rows);
        // FreeType's rows lie pitch bytes apart, which can be more than width; coverage is packed
        // without gaps.
        for (int y = 0; y < g.rows; ++y)
            std::memcpy(g.coverage.data() + size_t(y) * g.width, slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch,
                        size_t(g.width));
        if (g.rows > 0) {
            // bitmapTop counts rows from the baseline up to the bitmap's top, so 5 rows with a top
            // of 2 reach 3 rows below it.
            ascent = std::max(ascent, g.bitmapTop);
            descent = std::max(descent, g.rows - g.bitmapTop);
        }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Cells are ascent + descent rows plus one clear row: the glyph's last row ("bottom") is that clear
    // row, so the quad height bottom - top is exactly ascent + descent.
    const int cellHeight = ascent + descent;
    std::vector<Page> pages;
    // Starts at 1 to leave a clear column and row along the page's edge.
    unsigned penX = 1, penY = 1;
    for (Baked& g : glyphs) {
        // A negative left bearing cannot be stored: the ink starts at the pen then.
        g.before = unsigned(std::max(g.bitmapLeft, 0));
        // Advance 10, left 1 and width 7 leave 2 after the ink; ink wider than the advance leaves
        // 0.
        g.after = unsigned(std::max(g.advance - int(g.before) - g.width, 0));
        // The space a cell needs on a fresh page: the pen's offset of 1 plus one clear column, or
        // plus two clear rows. Passing this test guarantees that the new page opened below can
        // hold the glyph.
        if (unsigned(g.width) + 2 > unsigned(o.page) || unsigned(cellHeight) + 3 > unsigned(o.page)) {
            std::fprintf(stderr, "fonttool: pages of %d px are too small for %d px glyphs\n", o.page, o.size);
            return 1;
        }
        // On a 256 px page with the pen at 240, a width of 15 still fits and 16 wraps, as it would
        // leave no clear column. For the first glyph the row step made here is undone by the reset
        // below.
        if (pages.empty() || penX + g.width + 1 > unsigned(o.page)) {
            penX = 1;
            penY += cellHeight + 2;
        }
        // With cells of 20 rows on a 256 px page, rows start at 1, 23, 45 and so on to 221; at 243
        // the sum is 265 and a new page begins.
        if (pages.empty() || penY + cellHeight + 2 > unsigned(o.page)) {
            pages.emplace_back(unsigned(o.page));
            penX = 1;
            penY = 1;
        }
        g.page = unsigned(pages.size() - 1);
        g.x = penX;
        g.y = penY;
        Page& page = pages.back();
        // Puts all baselines at the same row of the cell: ascent 20 and bitmapTop 14 leave 6 clear
        // rows above. The first pass raised ascent and descent over every glyph with ink, so the
        // bitmap stays within the cell.
        const int top = ascent - g.bitmapTop;
        // Only byte 3 of each pixel, the alpha, is written; the colour stays white.
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                page.rgba[(size_t(g.y + top + y) * page.size + g.x + x) * 4 + 3] = g.coverage[size_t(y) * g.width + x];
        penX += g.width + 1;
    }

    // Page textures, then the font file: the single-page form for one page, else the multi-page form.
    std::vector<std::string> pageNames;
    for (size_t i = 0; i < pages.size(); ++i) {
        // The font file stores this name without folder or extension.
        pageNames.push_back(o.name + "_page" + std::to_string(i));
        const std::string path = o.out + "/" + pageNames.back() + ".png";
        if (!writePng(path, pages[i])) {
            std::fprintf(stderr, "fonttool: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::string font;
    // No glyphs at all means no pages, which also takes the multi-page form, with a count of 0;
    // pageNames[0] would not exist then.
    const bool multi = pages.size() != 1;
    if (!multi) {
        putString(font, pageNames[0]);
    } else {
        // The single-page form begins with the length of a name that is never empty, so a leading
        // 0 sets this form apart.
        put32(font, 0);
        put32(font, 0);
        put32(font, unsigned(pageNames.size()));
        for (const std::string& name : pageNames) putString(font, name);
    }
    put32(font, unsigned(glyphs.size()));
    // A record takes 26 bytes, or 30 with the page number.
    for (const Baked& g : glyphs) {
        put16(font, g.code);
        put32(font, g.x);
        put32(font, g.y);
        // Right and bottom are exclusive: they name the clear column and row just past the cell.
        put32(font, g.x + unsigned(g.width));
        put32(font, g.y + unsigned(cellHeight));
        if (multi) put32(font, g.page);
        put32(font, g.before);
        put32(font, g.after);
    }
    put32(font, unsigned(lineHeight));
    put32(font, unsigned(spaceAdvance));
    const std::string fontPath = o.out + "/" + o.name + ".font";
    if (!writeFile(fontPath, font)) {
        std::fprintf(stderr, "fonttool: cannot write %s\n", fontPath.c_str());
        return 1;
    }

    // The table: what FreeType said of the face and of each glyph.
    std::string table = "# fonttool " + o.name + ": " + o.font + " at " + std::to_string(o.size) + " px\n";
    table += "# font <line height> <space advance> <cell ascent> <cell height> <pages>\n";
    table += "font " + std::to_string(lineHeight) + " " + std::to_string(spaceAdvance) + " " + std::to_string(ascent) +
             " " + std::to_string(cellHeight) + " " + std::to_string(pages.size()) + "\n";
    table += "# glyph <code> <advance> <linear advance 16.16> <bitmap left> <bitmap top> <width> <rows>\n";
    for (const Baked& g : glyphs) {
        // Large enough for every number at its longest: with a 64-bit long the line reaches 98
        // characters.
        char line[128];
        std::snprintf(line, sizeof line, "glyph %u %d %ld %d %d %d %d\n", g.code, g.advance, g.linearAdvance,
                      g.bitmapLeft, g.bitmapTop, g.width, g.rows);
        table += line;
    }
    // Messages go to stderr, so the table on stdout can be redirected cleanly.
    if (o.table.empty()) {
        std::fputs(table.c_str(), stdout);
    } else if (!writeFile(o.table, table)) {
        // The pages and the font file are already written at this point and stay.
        std::fprintf(stderr, "fonttool: cannot write %s\n", o.table.c_str());
        return 1;
    }
    return 0;
}
