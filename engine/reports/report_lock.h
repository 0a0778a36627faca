#pragma once
// The report lock: one lock of the engine, held by every run of the e-mail report and of the
// application performance report, and by the node-table sort of the text reports. Their sorts
// compare through functions that cannot carry the run's own sort column and direction, so
// those live in one shared place, together with the mail address book and the local mail
// domains of the e-mail reports; all of it is read and written only under this lock, and so
// such runs and sorts happen one at a time.
//
// The lock is re-entrant, as the system's critical sections are: a run that holds it may reach
// a writer that sorts under it again.

#include <cassert>
#include <cstdint>
#include <map>
#include <string>

#include "platform/runtime/critical_section.h"

namespace engine {

// Holds a critical section for its life and leaves it on every way out of the scope, a thrown
// exception included.
template <typename Section>
class [[nodiscard]] ScopedLock {
  public:
    explicit ScopedLock(Section& section) : section_(section) { section_.lock(); }
    ~ScopedLock() { section_.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    Section& section() const { return section_; }

  private:
    Section& section_;
};

using ReportLockSection = platform::runtime::RecursiveCriticalSection;

// The engine's report lock.
ReportLockSection& ReportLock();

// What the report lock guards.
struct ReportSharedState {
    // The column the running sort compares by, and whether it sorts descending.
    uint32_t sort_column = 0;
    bool sort_descending = false;
    // The mail address book of the running e-mail report: address hash -> address text; texts
    // of one hash keep the order they came in, which gives each its index.
    std::multimap<uint32_t, std::string> mail_addresses;
    // The local mail domains every e-mail report adds to while the library is loaded: hash of
    // the domain text (from its "@") -> the text.
    std::map<uint32_t, std::string> local_mail_domains;
};

// The shared state; the caller shows that it holds the report lock.
ReportSharedState& SharedReportState(const ScopedLock<ReportLockSection>& held);

}  // namespace engine
