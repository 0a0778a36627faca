#include "engine/services/due_tables.h"

#include <mutex>

#include "engine/services/alert_settings.h"
#include "engine/services/due_times.h"
#include "engine/services/schedule_settings.h"

namespace engine {
namespace {

struct Entry {
    std::uint32_t id = 0;
    DBTime next = 0;
    std::uint64_t version = 0;
};

struct Table {
    std::vector<Entry> entries;
    DBTime earliest = 0;
    bool loaded = false;

    void Recompute() {
        earliest = 0;
        for (const Entry& e : entries) {
            if (e.id != 0 && e.next > 0 && (earliest == 0 || e.next < earliest)) earliest = e.next;
        }
    }
    Entry* Find(std::uint32_t id) {
        if (id == 0) return nullptr;
        for (Entry& e : entries) {
            if (e.id == id) return &e;
        }
        return nullptr;
    }
    void Set(Entry& e, DBTime next) {
        e.next = next;
        ++e.version;
    }
    std::vector<DueEntry> TakeDue() const {
        std::vector<DueEntry> due;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.id != 0 && e.next > 0 && e.next <= earliest) due.push_back({i, e.id, e.next, e.version});
        }
        return due;
    }
    void Store(const DueEntry& taken, DBTime next) {
        if (taken.index >= entries.size()) return;
        Entry& e = entries[taken.index];
        if (e.id != taken.id || e.version != taken.version) return;
        Set(e, next);
        Recompute();
    }
    void Free() {
        entries.clear();
        entries.shrink_to_fit();
        earliest = 0;
        loaded = false;
    }
    DueTableView View() const {
        DueTableView view;
        for (const Entry& e : entries) view.entries.emplace_back(e.id, e.next);
        view.earliest = earliest;
        return view;
    }
};

// The settings are read under the lock too: a schedule saved while the table loads then either
// is in the list the load reads or joins after it, never both and never neither.
std::mutex g_lock;
Table g_alerts;
Table g_schedules;

DBTime AlertNextRun(std::uint32_t id) {
    console::AlertEntry alert;
    alert.Id = id;
    return ReadAlert(&alert) ? NextAlertDue(alert) : 0;
}

DBTime ScheduleNextRun(std::uint32_t id) {
    console::ScheduleEntry schedule;
    schedule.Id = id;
    const bool read = ReadSchedule(&schedule);
    FreeScheduleNodeIds(&schedule);
    return read ? NextReportDue(schedule) : 0;
}

}  // namespace

void LoadAlerts() {
    std::lock_guard lock(g_lock);
    g_alerts.Free();
    const std::uint32_t count = CountAlerts();
    console::AlertEntry alert;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!FindNextAlert(&alert)) break;
        g_alerts.entries.push_back({alert.Id, NextAlertDue(alert), 0});
    }
    g_alerts.loaded = true;
    g_alerts.Recompute();
}

void LoadReportSchedule() {
    std::lock_guard lock(g_lock);
    g_schedules.Free();
    const std::uint32_t count = CountSchedules();
    console::ScheduleEntry schedule;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t previous = schedule.Id;
        const bool read = FindNextSchedule(&schedule);
        // A schedule that is listed but cannot be read keeps its place without a run, and the
        // walk goes on after it.
        if (schedule.Id == previous) break;
        g_schedules.entries.push_back({schedule.Id, read ? NextReportDue(schedule) : 0, 0});
        FreeScheduleNodeIds(&schedule);
    }
    g_schedules.loaded = true;
    g_schedules.Recompute();
}

void FreeAlerts() {
    std::lock_guard lock(g_lock);
    g_alerts.Free();
}

void FreeReportSchedule() {
    std::lock_guard lock(g_lock);
    g_schedules.Free();
}

bool IsAlertDue(DBTime now) {
    std::lock_guard lock(g_lock);
    return g_alerts.earliest > 0 && g_alerts.earliest < now;
}

bool IsReportDue(DBTime now) {
    std::lock_guard lock(g_lock);
    return g_schedules.earliest > 0 && g_schedules.earliest < now;
}

void UpdateAlertDue(std::uint32_t id) {
    std::lock_guard lock(g_lock);
    if (!g_alerts.loaded) return;
    Entry* e = g_alerts.Find(id);
    if (e == nullptr) return;
    g_alerts.Set(*e, AlertNextRun(id));
    g_alerts.Recompute();
}

void UpdateScheduleDue(std::uint32_t id, bool is_new) {
    (void)is_new;  // a new schedule the load already found is recomputed like any other
    std::lock_guard lock(g_lock);
    if (!g_schedules.loaded || id == 0) return;
    const DBTime next = ScheduleNextRun(id);
    if (Entry* e = g_schedules.Find(id)) {
        g_schedules.Set(*e, next);
    } else {
        g_schedules.entries.push_back({id, next, 0});
    }
    g_schedules.Recompute();
}

void ClearScheduleDue(std::uint32_t id) {
    std::lock_guard lock(g_lock);
    Entry* e = g_schedules.Find(id);
    if (e == nullptr) return;
    e->id = 0;
    g_schedules.Set(*e, 0);
    g_schedules.Recompute();
}

std::vector<DueEntry> TakeDueAlerts() {
    std::lock_guard lock(g_lock);
    return g_alerts.TakeDue();
}

std::vector<DueEntry> TakeDueReports() {
    std::lock_guard lock(g_lock);
    return g_schedules.TakeDue();
}

void StoreAlertNextRun(const DueEntry& entry, DBTime next) {
    std::lock_guard lock(g_lock);
    g_alerts.Store(entry, next);
}

void StoreReportNextRun(const DueEntry& entry, DBTime next) {
    std::lock_guard lock(g_lock);
    g_schedules.Store(entry, next);
}

DueTableView AlertTable() {
    std::lock_guard lock(g_lock);
    return g_alerts.View();
}

DueTableView ScheduleTable() {
    std::lock_guard lock(g_lock);
    return g_schedules.View();
}

}  // namespace engine
