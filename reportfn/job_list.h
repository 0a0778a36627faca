#pragma once
// The report writer's jobs the library knows: a doubly linked list of nodes, newest first. The
// report writer may start and end jobs from several threads, so a lock guards it.

#include <cstdint>
#include <mutex>
#include <vector>

namespace reportfn {

class JobList {
public:
    JobList() = default;
    ~JobList();
    JobList(const JobList&) = delete;
    JobList& operator=(const JobList&) = delete;

    // Adds the job at the head unless it is there already (an allocation failure adds nothing).
    void Start(std::uint32_t job);
    // Removes the job; nothing when it is not there.
    void End(std::uint32_t job);

    // The jobs from the head; empty when the links do not agree both ways.
    std::vector<std::uint32_t> Jobs() const;
    // Whether every node's links agree with its neighbours'.
    bool Consistent() const;

private:
    struct Node {
        std::uint32_t job;
        Node* previous;
        Node* next;
        void* spare;  // kept empty
    };
    Node* FindLocked(std::uint32_t job) const;

    mutable std::mutex mutex_;
    Node* head_ = nullptr;
};

// The library's one list.
JobList& Jobs();

}  // namespace reportfn
