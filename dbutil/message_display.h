#pragma once
// The utility's closing messages (the string table's texts and the text of a caught error). A
// MessageDisplay shows one message and returns when it has been seen; the plain form, for a
// program without a window, writes its text to standard error as one line.

#include <string_view>

namespace dbutil {

class MessageDisplay {
public:
    virtual ~MessageDisplay() = default;
    virtual void Show(std::string_view text) = 0;
};

class StandardErrorMessages : public MessageDisplay {
public:
    void Show(std::string_view text) override;
};

}  // namespace dbutil
