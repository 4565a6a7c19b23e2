#pragma once
// Debian's wordnet-base database (data.noun, data.verb, data.adj, data.adv), read by the
// level tool itself: synonyms for a phantom word's other answers, and the relations that
// tell whether a clueless word can be reached from the word that opens it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace mw::levels {

class WordNet {
 public:
  // Where Debian installs the database; MW_WORDNET overrides it.
  static std::string DefaultFolder();
  // Reads the four data files of FOLDER; false with a reason when one is missing or unreadable.
  bool Load(const std::string& folder, std::string* error);
  // Reads data text as one data file would hold it (the tests' small databases).
  void AddDataText(const std::string& text, char pos);
  bool empty() const { return synsets_.empty(); }

  // The other words of every sense of WORD (lower case, spaces for underscores), in file order.
  std::vector<std::string> Synonyms(const std::string& word) const;
  // True when WORD is in the database (directly or as its singular).
  bool Knows(const std::string& word) const;
  // True when A and B share a sense, a sense of one points at a sense of the other (one
  // relation: kind of, part of, similar to...), or one names the other in its definition.
  bool Related(const std::string& a, const std::string& b) const;

 private:
  struct Synset {
    std::vector<std::string> words;
    std::vector<uint64_t> links;
    std::string gloss;  // lower case
  };
  std::vector<uint64_t> Senses(const std::string& word) const;
  bool RelatedExact(const std::string& a, const std::string& b) const;
  std::unordered_map<uint64_t, Synset> synsets_;
  std::unordered_map<std::string, std::vector<uint64_t>> lemmas_;
};

// WORD as WordNet spells its lemmas: lower case, underscores for spaces and hyphens.
std::string WordNetKey(const std::string& word);
// The forms a plural or inflected WORD may come from (WORD itself first).
std::vector<std::string> BaseForms(const std::string& word);

}  // namespace mw::levels
