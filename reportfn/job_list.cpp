#include "reportfn/job_list.h"

#include <new>

namespace reportfn {
namespace {

// What a job's start and end would prepare and release; the library keeps nothing per job.
void OnJobStarted(std::uint32_t) {}
void OnJobEnded(std::uint32_t) {}

}  // namespace

JobList::~JobList() {
    while (head_ != nullptr) {
        Node* next = head_->next;
        delete head_;
        head_ = next;
    }
}

JobList::Node* JobList::FindLocked(std::uint32_t job) const {
    for (Node* node = head_; node != nullptr; node = node->next) {
        if (node->job == job) return node;
    }
    return nullptr;
}

void JobList::Start(std::uint32_t job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (FindLocked(job) != nullptr) return;
        Node* node = new (std::nothrow) Node{job, nullptr, head_, nullptr};
        if (node == nullptr) return;
        if (head_ != nullptr) head_->previous = node;
        head_ = node;
    }
    OnJobStarted(job);
}

void JobList::End(std::uint32_t job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Node* node = FindLocked(job);
        if (node == nullptr) return;
        if (node->previous != nullptr) node->previous->next = node->next;
        else head_ = node->next;
        if (node->next != nullptr) node->next->previous = node->previous;
        delete node;
    }
    OnJobEnded(job);
}

std::vector<std::uint32_t> JobList::Jobs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint32_t> jobs;
    for (Node* node = head_; node != nullptr; node = node->next) jobs.push_back(node->job);
    return jobs;
}

bool JobList::Consistent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Node* previous = nullptr;
    for (const Node* node = head_; node != nullptr; node = node->next) {
        if (node->previous != previous || node->spare != nullptr) return false;
        previous = node;
    }
    return true;
}

JobList& Jobs() {
    static JobList list;
    return list;
}

}  // namespace reportfn
