#pragma once
// The runs of the alerts and the scheduled reports that are due, on the schedule thread. Each run
// writes its text into a file (an alert: a small report over the last hours or day; a schedule:
// its report as text), mails it or saves it, logs what it did, and gives the entry its next run.
// The reports and the mail run outside the due tables' lock.

namespace engine {

// Every alert whose next run is the table's earliest: an enabled periodic alert (Type 0) lists
// the machines used longer than Threshold hours over the last Freq hours (alert 2: the total), a
// daily one (Type 1) the new machines (alert 3: new sites) of the last day; lines found are mailed
// to its Email, or saved in the report directory when the mail fails.
void RunDueAlerts();

// Every schedule whose next run is the table's earliest: its report as text, mailed to szSend
// (Send 1; saved in the report directory when the mail fails) or saved as the file szSend inside
// the report directory (Send 2).
void RunDueReports();

}  // namespace engine
