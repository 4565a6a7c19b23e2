#pragma once
// The level tool's advice to authors: other answers a phantom word could accept (suggest) and
// the warnings check adds about clueless words a player has no way to reach.
#include <string>
#include <vector>

#include "core/level.h"
#include "wordnet.h"

namespace mw::levels {

// Other answers a player might type for ANSWER: its WordNet synonyms, the words of a phrase
// answer on their own ("Phone" for "Mobile phone"), the phrase closed up, singular and
// plural, and the British or American spelling. Title-cased like the answer; never the
// answer itself.
std::vector<std::string> CandidateAnswers(const std::string& answer, const WordNet& wordnet);

// True when every letter of TEXT is one of KEYS (a space needs the space key, ' ' in KEYS).
bool FitsKeys(const std::u16string& text, const std::u16string& keys);

// One line per phantom word: its answer, what it accepts and the candidates that fit its keys.
std::vector<std::string> SuggestLines(const LevelData& level, const std::string& file, const WordNet& wordnet);

// Accepted spellings with a letter the phantom word's own keys lack, as warnings: only a
// hardware keyboard can type them (signs such as - or ' are left to it anyway).
std::vector<std::string> AcceptedKeyWarnings(const LevelData& level, const std::string& file);

// The neighbours that can be solved before WORD (those reached from a start word without it).
std::vector<int32_t> OpenersOf(const LevelData& level, int32_t word);

// Warnings as "file: word ID: warning: ...": a clueless word whose only opener gives no path
// to it (the two are unrelated in WordNet and no hint of the level links them).
std::vector<std::string> PathWarnings(const LevelData& level, const std::string& file, const WordNet& wordnet);

}  // namespace mw::levels
