#include "platform/gdi/pango_font.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/gdi/colour.h"
#include "platform/strings/cp1252.h"

namespace platform::gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Grey antialiasing, no hinting and unhinted metrics: a text has one width on every surface.
const cairo_font_options_t* FontOptions() {
    static const cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        return o;
    }();
    return options;
}

// Pango's font maps and fontconfig are not for use from several threads at once, and both sync
// through primitives the thread checker cannot see. So the layer keeps one font map and its
// contexts, made with fontconfig's start on the first caller's thread, and uses them under one
// lock: report images drawn by several threads take turns only for their text.
std::mutex& TextMutex() {
    static std::mutex mutex;
    return mutex;
}

struct PangoEnvironment {
    PangoFontMap* map = nullptr;
    PangoContext* measuring = nullptr;  // never turned: metrics and widths
    PangoContext* drawing = nullptr;    // follows the transformation of each drawing
    std::set<std::string> families;     // lower case
};

// Call with TextMutex held.
PangoEnvironment& Environment() {
    static PangoEnvironment* env = [] {
        FcInit();
        auto* e = new PangoEnvironment();  // lives to the end of the process
        e->map = pango_cairo_font_map_new();
        for (PangoContext** context : {&e->measuring, &e->drawing}) {
            *context = pango_font_map_create_context(e->map);
            pango_cairo_context_set_font_options(*context, FontOptions());
            pango_context_set_language(*context, pango_language_from_string("en"));
        }
        PangoFontFamily** list = nullptr;
        int count = 0;
        pango_font_map_list_families(e->map, &list, &count);
        for (int i = 0; i < count; ++i) e->families.insert(Lower(pango_font_family_get_name(list[i])));
        g_free(list);
        return e;
    }();
    return *env;
}

// Call with TextMutex held.
bool Installed(std::string_view family) { return Environment().families.count(Lower(family)) != 0; }

PangoAttrList* Attributes(bool underline, bool strike_out, int underline_start, int underline_end) {
    PangoAttrList* list = pango_attr_list_new();
    if (underline) pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (strike_out) pango_attr_list_insert(list, pango_attr_strikethrough_new(TRUE));
    if (!underline && underline_start >= 0) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(underline_start);
        a->end_index = static_cast<guint>(underline_end);
        pango_attr_list_insert(list, a);
    }
    return list;
}

// The family that draws a face (ResolveFontFamily); call with TextMutex held.
std::string ResolveFamilyLocked(std::string_view face, std::uint8_t pitch_and_family) {
    static constexpr struct {
        const char* face;
        const char* family;
    } kSubstitutes[] = {
        {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"courier new", "Liberation Mono"},   {"courier", "Liberation Mono"},
    };
    if (!face.empty() && Installed(face)) return std::string(face);
    const std::string lower = Lower(face);
    for (const auto& s : kSubstitutes) {
        if (lower == s.face && Installed(s.family)) return s.family;
    }
    const bool fixed = (pitch_and_family & 0x03) == FIXED_PITCH || (pitch_and_family & 0xF0) == FF_MODERN;
    const char* fallback = fixed ? "DejaVu Sans Mono" : "DejaVu Sans";
    if (Installed(fallback)) return fallback;
    return fixed ? "Monospace" : "Sans";
}

}  // namespace

std::string ResolveFontFamily(std::string_view face, std::uint8_t pitch_and_family) {
    std::lock_guard lock(TextMutex());
    return ResolveFamilyLocked(face, pitch_and_family);
}

struct PangoDeviceFont::Impl {
    PangoFontDescription* description = nullptr;
    std::string family;
    double em = 0;
    bool underline = false;
    bool strike_out = false;

    PangoLayout* Layout(PangoLayout* layout, std::string_view text, int underline_index) const {
        std::vector<int> offsets;
        const std::string utf8 = strings::Cp1252ToUtf8(text, &offsets);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_font_description(layout, description);
        int start = -1;
        int end = -1;
        if (underline_index >= 0 && static_cast<std::size_t>(underline_index) < text.size()) {
            start = offsets[static_cast<std::size_t>(underline_index)];
            end = offsets[static_cast<std::size_t>(underline_index) + 1];
        }
        PangoAttrList* attrs = Attributes(underline, strike_out, start, end);
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        return layout;
    }
};

PangoDeviceFont::PangoDeviceFont(const LOGFONT& font, int device_height, int default_char_height)
    : impl_(std::make_unique<Impl>()) {
    std::lock_guard lock(TextMutex());
    impl_->family = ResolveFamilyLocked(font.FaceName(), font.lfPitchAndFamily);
    impl_->underline = font.lfUnderline != 0;
    impl_->strike_out = font.lfStrikeOut != 0;
    const int weight = font.lfWeight == 0 ? FW_NORMAL : std::clamp(font.lfWeight, 100, 1000);

    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, impl_->family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

    // Measure at a first size, then size the font so that its cell or character takes the height.
    const int height = device_height == 0 ? -std::max(1, default_char_height) : device_height;
    const double first = std::max(1, std::abs(height));
    pango_font_description_set_absolute_size(d, first * PANGO_SCALE);
    PangoFontMetrics* m = pango_context_get_metrics(Environment().measuring, d, nullptr);
    const double ascent0 = static_cast<double>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    const double descent0 = static_cast<double>(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    const double line0 = static_cast<double>(pango_font_metrics_get_height(m)) / PANGO_SCALE;
    const double average0 = static_cast<double>(pango_font_metrics_get_approximate_char_width(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    const double cell0 = std::max(ascent0 + descent0, 1e-3);
    const double em = height > 0 ? first * first / cell0 : first;
    const double scale = em / first;
    impl_->em = em;
    pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
    impl_->description = d;

    TEXTMETRIC& t = metrics_;
    t.tmAscent = static_cast<int>(std::lround(ascent0 * scale));
    if (height > 0) {
        t.tmHeight = height;
        t.tmDescent = std::max(0, height - t.tmAscent);
    } else {
        t.tmDescent = static_cast<int>(std::lround(descent0 * scale));
        t.tmHeight = t.tmAscent + t.tmDescent;
    }
    t.tmInternalLeading = std::max(0, t.tmHeight - static_cast<int>(std::lround(em)));
    t.tmExternalLeading = std::max(0, static_cast<int>(std::lround((line0 - ascent0 - descent0) * scale)));
    t.tmAveCharWidth = std::max(1, static_cast<int>(std::lround(average0 * scale)));
    t.tmMaxCharWidth = std::max(t.tmAveCharWidth, static_cast<int>(std::lround(WidthLocked("W"))));
    t.tmWeight = weight;
    t.tmItalic = font.lfItalic;
    t.tmUnderlined = font.lfUnderline;
    t.tmStruckOut = font.lfStrikeOut;
    t.tmPitchAndFamily = font.lfPitchAndFamily;
}

PangoDeviceFont::~PangoDeviceFont() {
    std::lock_guard lock(TextMutex());
    if (impl_->description) pango_font_description_free(impl_->description);
}

double PangoDeviceFont::TextWidth(std::string_view text) const {
    std::lock_guard lock(TextMutex());
    return WidthLocked(text);
}

double PangoDeviceFont::WidthLocked(std::string_view text) const {
    if (text.empty()) return 0;
    PangoLayout* layout = impl_->Layout(pango_layout_new(Environment().measuring), text, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

std::string PangoDeviceFont::Describe() const {
    return impl_->family + " " + std::to_string(metrics_.tmHeight);
}

void PangoDeviceFont::Draw(cairo_t* cr, const TextRun& run) const {
    std::lock_guard lock(TextMutex());
    PangoContext* context = Environment().drawing;
    cairo_save(cr);
    cairo_rotate(cr, -run.escapement * kPi / 1800.0);
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = impl_->Layout(pango_layout_new(context), run.text, run.underline_index);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double width = static_cast<double>(logical.width) / PANGO_SCALE;

    double dx = 0;
    if ((run.align & TA_CENTER) == TA_CENTER) {
        dx = -width / 2;
    } else if ((run.align & TA_CENTER) == TA_RIGHT) {
        dx = -width;
    }
    double dy = metrics_.tmAscent;
    if ((run.align & TA_BASELINE) == TA_BASELINE) {
        dy = 0;
    } else if ((run.align & TA_BASELINE) == TA_BOTTOM) {
        dy = -metrics_.tmDescent;
    }
    if (run.opaque) {
        SetSourceColour(cr, run.bk_colour);
        cairo_rectangle(cr, dx, dy - metrics_.tmAscent, width, metrics_.tmHeight);
        cairo_fill(cr);
    }
    SetSourceColour(cr, run.colour);
    cairo_move_to(cr, dx, dy);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
    cairo_restore(cr);
    g_object_unref(layout);
}

}  // namespace platform::gdi
