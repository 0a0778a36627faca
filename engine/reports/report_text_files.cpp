// The text report's dispatch by kind, the helpers its layouts share, and the traffic layouts of
// BreakBy 1 and 2.

#include "engine/reports/report_text_files.h"

#include <algorithm>
#include <cstdio>

#include "engine/categories/category_table.h"
#include "engine/core/engine_log.h"
#include "engine/netmap/traffic_types.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_text_layout.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/value_texts.h"
#include "engine/services/date_helpers.h"

namespace engine {
namespace {

// The titles and texts of the layouts, by string identifier.
namespace text_id {
constexpr unsigned kApplication = 58;
constexpr unsigned kRating = 59;
constexpr unsigned kName = 64;
constexpr unsigned kTime = 65;
constexpr unsigned kVolume = 66;
constexpr unsigned kMainDestination = 67;
constexpr unsigned kCost = 68;
constexpr unsigned kBaseline = 69;
constexpr unsigned kTotal = 70;
constexpr unsigned kSite = 87;
constexpr unsigned kUser = 93;
constexpr unsigned kIncomingOutgoing = 101;
constexpr unsigned kTrafficKinds = 102;
}  // namespace text_id

namespace kind {
constexpr uint32_t kTrafficByNode = 1;
constexpr uint32_t kTrafficBySeries = 2;
constexpr uint32_t kNodeTable = 3;
constexpr uint32_t kByDay = 4;
constexpr uint32_t kByHour = 5;
constexpr uint32_t kEvents = 8;
constexpr uint32_t kShares = 9;
constexpr uint32_t kChart = 13;
}  // namespace kind

constexpr uint32_t kRatingShares = 5;  // CmdID of the rating shares of each node
constexpr uint32_t kPortVolumes = 14;  // CmdID of the port volumes of each node

constexpr char kCannotSave[] = "Report can't be saved to file";

// The bar title of BreakBy 1 by ColorBy; 0 for none.
unsigned BarTitle(uint32_t color) {
    switch (color) {
        case color_by::kRating:
            return text_id::kRating;
        case color_by::kTrafficType:
            return text_id::kApplication;
        case color_by::kDirection:
            return text_id::kIncomingOutgoing;
        case color_by::kTrafficKind:
            return text_id::kTrafficKinds;
        default:
            return 0;
    }
}

std::string Unsigned32(uint64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lu;", static_cast<unsigned long>(static_cast<uint32_t>(value)));
    return text;
}

// The layout of the traffic reports of CmdIDs other than 5 and 14, and the texts of its rows.
class NodeTrafficLayout {
  public:
    explicit NodeTrafficLayout(ReportQueryContext& context)
        : context_(context),
          p_(context.params),
          sites_((p_.Flags & report_flag::kOtherNodeRows) != 0),
          name_field_(sites_ ? kFieldSite : kFieldUser),
          destination_field_(sites_ ? kFieldUser : kFieldSite),
          main_destination_((p_.Options & report_option::kShowMainDestination) != 0),
          bar_(p_.BreakBy == kind::kTrafficByNode),
          cost_((p_.Options & report_option::kIncludeCost) != 0),
          baseline_((p_.Options & report_option::kIncludeBaseline) != 0),
          series_(bar_ ? NamedSeries(context) : std::vector<TextSeries>()) {}

    int WriteHeader() {
        ReportWriter& writer = *context_.writer;
        ReportFieldTexts titles;
        writer.AddColumn("%-40s", name_field_);
        SetField(titles, name_field_, EngineText(sites_ ? text_id::kSite : text_id::kName));
        writer.AddColumn("%-10s", kFieldTime);
        SetField(titles, kFieldTime, EngineText(text_id::kTime));
        writer.AddColumn("%-10s", kFieldVolume);
        SetField(titles, kFieldVolume, EngineText(text_id::kVolume));
        if (main_destination_) {
            writer.AddColumn("%30s", destination_field_);
            SetField(titles, destination_field_,
                     EngineText(sites_ ? text_id::kUser : text_id::kMainDestination));
        }
        if (bar_) {
            writer.AddColumn("%30s", kFieldBar);
            if (const unsigned title = BarTitle(p_.ColorBy); title != 0) {
                SetField(titles, kFieldBar, EngineText(title));
            }
        }
        if (cost_) {
            writer.AddColumn("%10s", kFieldCost);
            SetField(titles, kFieldCost, EngineText(text_id::kCost));
        }
        if (baseline_) {
            writer.AddColumn("%10s", kFieldBaseline);
            // The date of the baseline period the run compared with.
            char title[kFieldTextLimit + 1];
            std::snprintf(title, sizeof title, "%10s(%s)", EngineText(text_id::kBaseline).c_str(),
                          FormatDate(context_.baseline_query.start).c_str());
            SetField(titles, kFieldBaseline, title);
        }
        return writer.WriteHeader(titles);
    }

    void WriteRow(const ReportRow& row) {
        ReportFieldTexts texts;
        ReportRowRecord record{};
        SetField(texts, name_field_, row.name.data());
        record[name_field_] = row.node;
        SetField(texts, kFieldTime, FormatDuration(row.active_time));
        SetField(texts, kFieldVolume, FormatKB(row.volume));
        if (bar_) {
            const size_t number = static_cast<size_t>(&row - context_.rows.data());
            std::string bar;
            for (const TextSeries& series : series_) {
                bar += Unsigned32(MeasureCell(context_, number, series.column));
            }
            bar += Unsigned32(MeasuresVolume(context_) ? row.volume : row.active_time);
            SetField(texts, kFieldBar, bar);
        }
        if (main_destination_) {
            const EndpointID destination = NodeAtIndex(context_, row.main_destination);
            SetField(texts, destination_field_, NodeName(context_, destination));
            record[destination_field_] = destination;
        }
        if (cost_) {
            const double amount = static_cast<double>(row.active_time) * p_.Cost / 3600;
            SetField(texts, kFieldCost, FormatCurrency(amount));
            total_cost_ += amount;
        }
        if (baseline_) {
            SetField(texts, kFieldBaseline, MeasuresVolume(context_)
                                                ? FormatKB(row.baseline_volume)
                                                : FormatDuration(row.baseline_active_time));
        }
        context_.writer->WriteRow(texts, &record);
    }

    void WriteTotal() {
        if (!cost_) return;
        ReportWriter& writer = *context_.writer;
        writer.WriteSeparator();
        ReportFieldTexts texts;
        SetField(texts, name_field_, EngineText(text_id::kTotal));
        SetField(texts, kFieldCost, FormatCurrency(total_cost_));
        for (const int field : {static_cast<int>(kFieldTime), static_cast<int>(kFieldVolume)}) {
            SetField(texts, field, " ");
        }
        if (bar_) SetField(texts, kFieldBar, " ");
        if (main_destination_) SetField(texts, destination_field_, " ");
        if (baseline_) SetField(texts, kFieldBaseline, " ");
        writer.WriteTotalRow(texts);
    }

  private:
    ReportQueryContext& context_;
    const console::ReportParams& p_;
    const bool sites_;
    const int name_field_;
    const int destination_field_;
    const bool main_destination_;
    const bool bar_;
    const bool cost_;
    const bool baseline_;
    const std::vector<TextSeries> series_;
    double total_cost_ = 0;
};

int WriteRatingSharesHeader(ReportWriter& writer) {
    ReportFieldTexts titles;
    writer.AddColumn("%-20s", kFieldDate);
    SetField(titles, kFieldDate, EngineText(text_id::kName));
    AddRatingShareColumns(writer, titles);
    return writer.WriteHeader(titles);
}

void WriteRatingSharesRow(ReportQueryContext& context, const ReportRow& row) {
    const size_t number = static_cast<size_t>(&row - context.rows.data());
    uint64_t cells[4] = {};
    uint64_t sum = 0;
    for (uint32_t level = 0; level < 4; ++level) {
        cells[level] = MeasureCell(context, number, context.SeriesColumn(level));
        sum += cells[level];
    }
    ReportFieldTexts texts;
    ReportRowRecord record{};
    SetField(texts, kFieldDate, row.name.data());
    record[kFieldDate] = row.node;
    for (uint32_t level = 0; level < 4; ++level) {
        char share[16];
        std::snprintf(share, sizeof share, "%3d%%", SharePercent(cells[level], sum));
        SetField(texts, kRatingShareField[level], share);
    }
    context.writer->WriteRow(texts, &record);
}

int WritePortVolumesHeader(ReportQueryContext& context, const std::vector<TextSeries>& series) {
    ReportWriter& writer = *context.writer;
    const bool sites = (context.params.Flags & report_flag::kOtherNodeRows) != 0;
    ReportFieldTexts titles;
    writer.AddColumn("%-20s", kFieldAny);
    SetField(titles, kFieldAny, EngineText(sites ? text_id::kSite : text_id::kName));
    writer.AddColumn("%-10s", kFieldMultiColumn);
    std::string names;
    for (const TextSeries& s : series) names += s.name + ";";
    SetField(titles, kFieldMultiColumn, names);
    return writer.WriteHeader(titles);
}

void WritePortVolumesRow(ReportQueryContext& context, const std::vector<TextSeries>& series,
                         const ReportRow& row) {
    const size_t number = static_cast<size_t>(&row - context.rows.data());
    ReportFieldTexts texts;
    SetField(texts, kFieldAny, row.name.data());
    std::string volumes;
    for (const TextSeries& s : series) volumes += FormatKB(MeasureCell(context, number, s.column)) + ";";
    SetField(texts, kFieldMultiColumn, volumes);
    context.writer->WriteRow(texts);
}

}  // namespace

bool WriteTrafficText(ReportQueryContext& context) {
    ReportWriter& writer = *context.writer;
    const console::ReportParams& p = context.params;
    std::vector<const ReportRow*> order(context.row_order.begin(), context.row_order.end());
    if ((p.Flags & report_flag::kDescending) != 0) std::reverse(order.begin(), order.end());

    if (p.CmdID == kRatingShares) {
        if (WriteRatingSharesHeader(writer) == 0) return false;
        for (const ReportRow* row : order) WriteRatingSharesRow(context, *row);
        return true;
    }
    if (p.CmdID == kPortVolumes) {
        const std::vector<TextSeries> series = NamedSeries(context);
        if (WritePortVolumesHeader(context, series) == 0) return false;
        for (const ReportRow* row : order) WritePortVolumesRow(context, series, *row);
        return true;
    }
    NodeTrafficLayout layout(context);
    if (layout.WriteHeader() == 0) return false;
    for (const ReportRow* row : order) layout.WriteRow(*row);
    layout.WriteTotal();
    return true;
}

bool WriteTextReport(ReportQueryContext& context) {
    if (context.writer == nullptr) return false;
    switch (context.params.BreakBy) {
        case kind::kTrafficByNode:
        case kind::kTrafficBySeries:
            return WriteTrafficText(context);
        case kind::kNodeTable:
            return WriteNodeTableText(context);
        case kind::kByDay:
            return WriteIntervalText(context, 86400);
        case kind::kByHour:
            return WriteIntervalText(context, 3600);
        case kind::kEvents:
            WriteEventList(context);
            return true;
        case kind::kShares:
            return WriteShareText(context);
        case kind::kChart:
            return WriteChartPage(context);
        default:
            WriteLog(kCannotSave);
            return false;
    }
}

std::optional<std::string> SeriesName(const ReportQueryContext& context, uint32_t key) {
    const CategoryTable& categories = EngineCategoryTable();
    std::optional<std::string_view> name;
    switch (context.params.ColorBy) {
        case color_by::kDirection:
            name = categories.GetDirectionName(key);
            break;
        case color_by::kTrafficType: {
            const auto& types = TheTrafficTypes().types();
            if (key < types.size()) return types[key].name;
            break;
        }
        case color_by::kCategory:
            name = categories.GetName(key);
            break;
        case color_by::kRating:
            name = categories.GetRatingName(key);
            break;
        case color_by::kTrafficKind:
            name = categories.GetTrafficKindName(key);
            break;
        default:
            break;
    }
    if (!name) return std::nullopt;
    return std::string(*name);
}

}  // namespace engine
