#pragma once
// The blocking texts (the block page, the notices) are "%s" templates of the engine's string
// table. They are filled here by plain substitution, never by a printf format, because the texts
// put into them come from the network and from the settings file.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Replaces each "%s" of `text_template` by the next insert, in order; "%s" beyond the inserts
// become empty, "%%" becomes "%", and any other "%" stays as it is. The result is cut to
// `max_chars` characters.
std::string FillTextInserts(std::string_view text_template,
                            std::initializer_list<std::string_view> inserts,
                            std::size_t max_chars = std::string::npos);

}  // namespace engine
