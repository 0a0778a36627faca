// The text calls of DeviceContext: TextOut, DrawText, extents and metrics.

#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/device_context_state.h"

namespace platform::gdi {

namespace {

struct Line {
    std::size_t start = 0;  // in the text after prefix processing
    std::size_t length = 0;
};

// Removes "&" prefixes: "&&" shows one "&", "&x" shows x underlined (the first such one).
std::string StripPrefixes(std::string_view text, int* underline_index) {
    std::string out;
    *underline_index = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 >= text.size()) break;
        ++i;
        if (text[i] != '&' && *underline_index < 0) *underline_index = static_cast<int>(out.size());
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

const DeviceFont* DeviceContext::RealizedFont() {
    const LOGFONT& lf = state_->font.Data<FontData>().log_font;
    int height = 0;
    if (lf.lfHeight != 0) {
        const int magnitude = std::max(1, static_cast<int>(std::lround(std::abs(lf.lfHeight) * std::fabs(ScaleY()))));
        height = lf.lfHeight > 0 ? magnitude : -magnitude;
    }
    if (!font_ || font_handle_ != state_->font.Handle() || font_height_ != height) {
        font_ = device_->RealizeFont(lf, height);
        font_handle_ = state_->font.Handle();
        font_height_ = height;
    }
    return font_.get();
}

void DeviceContext::DrawTextLine(int x, int y, std::string_view text, unsigned align, int underline_index,
                                 const SpanSet* clip) {
    const DeviceFont* font = RealizedFont();
    const LOGFONT& lf = state_->font.Data<FontData>().log_font;
    TextRun run;
    run.origin = ToDevice(Point{x, y});
    run.text = std::string(text);
    run.escapement = lf.lfEscapement;
    run.align = align;
    run.underline_index = underline_index;
    run.colour = state_->text_colour;
    run.opaque = state_->bk_mode == OPAQUE;
    run.bk_colour = state_->bk_colour;
    run.clip = clip;
    if (recorder_) {
        std::string extra = "\"" + run.text + "\" font=" + lf.FaceName() + "," + std::to_string(lf.lfHeight) + "," +
                            std::to_string(lf.lfWeight) + "," + std::to_string(lf.lfEscapement) + " cell=" +
                            std::to_string(font->Metrics().tmHeight) + " colour=" + ColourText(run.colour);
        extra += (align & TA_CENTER) == TA_CENTER ? " align=center" : (align & TA_CENTER) == TA_RIGHT ? " align=right" : " align=left";
        extra += (align & TA_BASELINE) == TA_BASELINE ? ",baseline" : (align & TA_BASELINE) == TA_BOTTOM ? ",bottom" : ",top";
        extra += run.opaque ? " bk=opaque/" + ColourText(run.bk_colour) : " bk=transparent";
        if (clip) extra += " clip=" + ClipText(*clip);
        const Point logical[] = {{x, y}};
        const Point device[] = {run.origin};
        recorder_->Record("TextOut L[" + std::to_string(logical[0].x) + "," + std::to_string(logical[0].y) + "] D[" +
                          std::to_string(device[0].x) + "," + std::to_string(device[0].y) + "] " + extra);
    }
    device_->DrawText(run, *font);
}

bool DeviceContext::TextOut(int x, int y, std::string_view text) {
    DrawTextLine(x, y, text, state_->text_align & ~TA_UPDATECP, -1, state_->clip ? &*state_->clip : nullptr);
    return true;
}

bool DeviceContext::GetTextExtentPoint32(std::string_view text, Size* size) {
    const DeviceFont* font = RealizedFont();
    *size = Size{ToLogicalX(font->TextWidth(text)), ToLogicalY(font->Metrics().tmHeight)};
    return true;
}

bool DeviceContext::GetTextMetrics(TEXTMETRIC* metrics) {
    const TEXTMETRIC& d = RealizedFont()->Metrics();
    TEXTMETRIC t = d;
    t.tmHeight = ToLogicalY(d.tmHeight);
    t.tmAscent = ToLogicalY(d.tmAscent);
    t.tmDescent = t.tmHeight - t.tmAscent;
    t.tmInternalLeading = ToLogicalY(d.tmInternalLeading);
    t.tmExternalLeading = ToLogicalY(d.tmExternalLeading);
    t.tmAveCharWidth = ToLogicalX(d.tmAveCharWidth);
    t.tmMaxCharWidth = ToLogicalX(d.tmMaxCharWidth);
    *metrics = t;
    return true;
}

int DeviceContext::DrawText(std::string_view raw, Rect* rect, unsigned format) {
    if (rect == nullptr) return 0;
    int underline_index = -1;
    const std::string text = (format & DT_NOPREFIX) ? std::string(raw) : StripPrefixes(raw, &underline_index);
    const DeviceFont* font = RealizedFont();
    const int line_height = ToLogicalY(font->Metrics().tmHeight);
    auto width_of = [&](std::size_t start, std::size_t length) {
        return ToLogicalX(font->TextWidth(std::string_view(text).substr(start, length)));
    };

    // Lines: one for DT_SINGLELINE; else one per line break, each broken at blanks to fit the
    // rectangle's width with DT_WORDBREAK (a word wider than the rectangle keeps a line to itself).
    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(Line{0, text.size()});
    } else {
        std::size_t pos = 0;
        while (true) {
            std::size_t end = text.find_first_of("\r\n", pos);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            if (!(format & DT_WORDBREAK)) {
                lines.push_back(Line{pos, stop - pos});
            } else {
                std::size_t line_start = pos;
                std::size_t i = pos;
                std::size_t line_end = pos;  // end of the last word that fits
                while (i < stop) {
                    std::size_t word_end = text.find(' ', i);
                    if (word_end == std::string::npos || word_end > stop) word_end = stop;
                    if (line_end > line_start && width_of(line_start, word_end - line_start) > rect->Width()) {
                        lines.push_back(Line{line_start, line_end - line_start});
                        line_start = i;
                    }
                    line_end = word_end;
                    i = word_end;
                    while (i < stop && text[i] == ' ') ++i;
                }
                lines.push_back(Line{line_start, line_end - line_start});
            }
            if (end == std::string::npos) break;
            if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
            pos = end + 1;
        }
    }

    const int total = line_height * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, width_of(l.start, l.length));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    const bool vertical = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
    if (vertical) {
        top = (format & DT_VCENTER) ? (rect->top + rect->bottom - line_height) / 2 : rect->bottom - line_height;
    }
    std::optional<SpanSet> clip = state_->clip;
    if (!(format & DT_NOCLIP)) {
        const SpanSet box = SpanSet::FromRect(ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom));
        clip = clip ? SpanSet::Combine(*clip, box, RGN_AND) : box;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const int width = width_of(l.start, l.length);
        int x = rect->left;
        if (format & DT_CENTER) {
            x = (rect->left + rect->right - width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - width;
        }
        int underline = -1;
        if (underline_index >= static_cast<int>(l.start) && underline_index < static_cast<int>(l.start + l.length)) {
            underline = underline_index - static_cast<int>(l.start);
        }
        DrawTextLine(x, top + line_height * static_cast<int>(i), std::string_view(text).substr(l.start, l.length),
                     TA_LEFT | TA_TOP, underline, clip ? &*clip : nullptr);
    }
    return vertical ? top + line_height - rect->top : total;
}

}  // namespace platform::gdi
