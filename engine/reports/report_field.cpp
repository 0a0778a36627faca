#include "engine/reports/report_field.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, kReportFieldCount> kPlaceholders = {
    "#title#",       "#subtitle#",     "#count#",        "#user#",          "#site#",
    "#time#",        "#volume#",       "#cost#",         "#baseline#",      "#ip#",
    "#mac#",         "#date#",         "#url#",          "#productive#",    "#unproductive#",
    "#neutral#",     "#notrated#",     "#bar#",          "#any#",           "#share#",
    "#multi-column#", "#category#",    "#duration#",     "#first access#",  "#last access#",
    "#hits#",        "#performance#",  "#bottleneck#",   "#application#",   "#err volume#",
    "#err vol %#",   "#route#",        "#hops#",         "#subcount#",      "#chart#",
    "#subject#",
};

}  // namespace

std::string_view PlaceholderOf(int field) {
    if (field < 0 || field >= kReportFieldCount) return {};
    return kPlaceholders[static_cast<std::size_t>(field)];
}

}  // namespace engine
