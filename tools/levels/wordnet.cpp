/*
 * Reads WordNet data files into memory and answers which words mean the same and whether two words
 * are related. Loading fills two maps: one from a sense's key to its words, links and gloss, the
 * other from a lemma to the keys of its senses. Each query brings its word to the lemma spelling,
 * tries its possible base forms and follows the keys it finds. Loading has to come before the
 * queries, which change nothing and find nothing in an empty database.
 */
#include "wordnet.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace mw::levels {

namespace {

// An offset is unique only within its own data file, so the part of speech goes above bit 40 to
// keep the files apart. Both 'a' and 's' give 3, so a link to either finds a sense read from
// data.adj.
uint64_t Key(char pos, uint64_t offset) {
  // Satellite adjectives share the adjective file's offsets.
  const uint64_t p = pos == 'n' ? 1 : pos == 'v' ? 2 : pos == 'r' ? 4 : 3;
  return p << 40 | offset;
}

// The cast to unsigned char matters: tolower is undefined for the negative values a plain char can
// hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True when WORD stands in TEXT as a whole word.
bool NamesWord(const std::string& text, const std::string& word) {
  // Very short words such as "of" would turn up in a great many glosses and relate almost
  // anything.
  if (word.size() < 3) return false;
  // The search resumes one character after a failed match, so "cat" is still found in "concatenate
  // the cat".
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
    const size_t end = at + word.size();
    // A plural or possessive ending still names it.
    size_t stop = end;
    while (stop < text.size() && stop < end + 2 && (text[stop] == 's' || text[stop] == 'e')) ++stop;
    // At most two letters of "s" or "e" are passed over, so "box" is named by "boxes" and "cat" by
    // "cats", but not by "category".
    const bool endOk = stop >= text.size() || !std::isalpha(static_cast<unsigned char>(text[stop]));
    if (startOk && endOk) return true;
  }
  return false;
}

}  // namespace

// A run of spaces and hyphens becomes one underscore, and none is left at either end: " Ice--cream
// " gives "ice_cream".
std::string WordNetKey(const std::string& word) {
  std::string out;
  for (char c : word) {
    if (c == ' ' || c == '-') {
      if (!out.empty() && out.back() != '_') out += '_';
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// The forms are guesses by spelling and many are no words: "wolves" gives "wolves", "wolv",
// "wolve", "wolf". That does no harm in a lookup, where Senses takes the first form the database
// has.
std::vector<std::string> BaseForms(const std::string& word) {
  std::vector<std::string> out{word};
  auto ends = [&](const char* s) {
    const size_t n = std::char_traits<char>::length(s);
    // At least two characters must remain before the ending, so "is" stays whole, and "ties" skips
    // the "ies" rule but still gives "tie".
    return word.size() > n + 1 && word.compare(word.size() - n, n, s) == 0;
  };
  if (ends("ies")) out.push_back(word.substr(0, word.size() - 3) + "y");
  if (ends("es")) out.push_back(word.substr(0, word.size() - 2));
  if (ends("s") && !ends("ss")) out.push_back(word.substr(0, word.size() - 1));
  if (ends("ves")) out.push_back(word.substr(0, word.size() - 3) + "f");
  return out;
}

std::string WordNet::DefaultFolder() {
  const char* env = std::getenv("MW_WORDNET");
  // A variable that is set but empty counts as unset.
  return env && *env ? env : "/usr/share/wordnet";
}

// Nothing is cleared first: a second call adds to what is loaded, and a failure on a later file
// leaves the earlier ones in place. The reason is written through error without a check, so it
// must not be null.
bool WordNet::Load(const std::string& folder, std::string* error) {
  static constexpr std::pair<const char*, char> kFiles[] = {
      {"data.noun", 'n'}, {"data.verb", 'v'}, {"data.adj", 'a'}, {"data.adv", 'r'}};
  for (const auto& [name, pos] : kFiles) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    if (!in) {
      *error = "the WordNet database is missing: no " + folder + "/" + name +
               " (install Debian's wordnet-base, as ./mw levels does, or set MW_WORDNET)";
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    AddDataText(text.str(), pos);
  }
  if (synsets_.empty()) {
    *error = "the WordNet database in " + folder + " holds no senses";
    return false;
  }
  return true;
}

void WordNet::AddDataText(const std::string& text, char pos) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == ' ') continue;  // the licence at the top
    // The gloss is split off first so that its text is never read as fields. Without a bar the
    // whole line is fields and the gloss stays empty.
    const size_t bar = line.find(" | ");
    std::istringstream f(line.substr(0, bar));
    uint64_t offset = 0;
    std::string lexFile, type, countHex;
    if (!(f >> offset >> lexFile >> type >> countHex)) continue;
    Synset s;
    // The word count is hexadecimal, so "0a" means ten words; the pointer count further down is
    // decimal.
    const long words = std::strtol(countHex.c_str(), nullptr, 16);
    for (long i = 0; i < words; ++i) {
      std::string w, lexId;
      if (!(f >> w >> lexId)) break;
      if (const size_t paren = w.find('('); paren != std::string::npos) w.erase(paren);  // (a), (p)
      s.words.push_back(Lower(w));
    }
    int pointers = 0;
    f >> pointers;
    for (int i = 0; i < pointers; ++i) {
      std::string symbol, where;
      uint64_t target = 0;
      char targetPos = 'n';
      if (!(f >> symbol >> target >> targetPos >> where)) break;
      // Links are kept as keys and not looked up here, because the target may stand further down
      // or in a file read later.
      s.links.push_back(Key(targetPos, target));
    }
    if (bar != std::string::npos) s.gloss = Lower(line.substr(bar + 3));
    const uint64_t key = Key(pos, offset);
    for (const std::string& w : s.words) {
      std::vector<uint64_t>& senses = lemmas_[w];
      // A sense is listed once per lemma, even if its line names the word twice or the same text
      // is added again.
      if (std::find(senses.begin(), senses.end(), key) == senses.end()) senses.push_back(key);
    }
    // The move comes last because the loop above still reads the words. Every key in lemmas_ thus
    // has its synset, which the at() calls in the queries rely on.
    synsets_[key] = std::move(s);
  }
}

std::vector<uint64_t> WordNet::Senses(const std::string& word) const {
  // The first form found wins and the others are not merged in: a plural that is a lemma itself
  // never reaches the senses of its singular.
  for (const std::string& form : BaseForms(WordNetKey(word))) {
    auto it = lemmas_.find(form);
    if (it != lemmas_.end()) return it->second;
  }
  return {};
}

bool WordNet::Knows(const std::string& word) const { return !Senses(word).empty(); }

std::vector<std::string> WordNet::Synonyms(const std::string& word) const {
  std::vector<std::string> out;
  const std::vector<std::string> self = BaseForms(WordNetKey(word));
  for (uint64_t sense : Senses(word)) {
    for (std::string w : synsets_.at(sense).words) {
      // The word's own base forms are left out too, so "dogs" does not offer "dog". This compares
      // lemma spellings, so it has to come before the underscores are replaced.
      if (std::find(self.begin(), self.end(), w) != self.end()) continue;
      std::replace(w.begin(), w.end(), '_', ' ');
      if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    }
  }
  return out;
}

bool WordNet::RelatedExact(const std::string& a, const std::string& b) const {
  const std::vector<uint64_t> as = Senses(a), bs = Senses(b);
  // Each side's senses and the senses they point at: two steps apart at most.
  auto near = [&](const std::vector<uint64_t>& senses) {
    std::set<uint64_t> out(senses.begin(), senses.end());
    for (uint64_t s : senses)
      for (uint64_t l : synsets_.at(s).links) out.insert(l);
    return out;
  };
  const std::set<uint64_t> an = near(as), bn = near(bs);
  // Two words also meet when both point at the same third sense, as two kinds of one thing do.
  for (uint64_t s : an)
    if (bn.count(s)) return true;
  std::string aText = WordNetKey(a), bText = WordNetKey(b);
  std::replace(aText.begin(), aText.end(), '_', ' ');
  std::replace(bText.begin(), bText.end(), '_', ' ');
  for (const std::string& form : BaseForms(bText))
    for (uint64_t s : an)
      if (auto it = synsets_.find(s); it != synsets_.end() && NamesWord(it->second.gloss, form)) return true;
  for (const std::string& form : BaseForms(aText))
    for (uint64_t s : bn)
      if (auto it = synsets_.find(s); it != synsets_.end() && NamesWord(it->second.gloss, form)) return true;
  return false;
}

bool WordNet::Related(const std::string& a, const std::string& b) const {
  if (RelatedExact(a, b)) return true;
  // A phrase answer is also reached through its words ("Test match" through "match").
  auto words = [](const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;)
      if (w.size() >= 3) out.push_back(w);
    return out;
  };
  const std::vector<std::string> aw = words(a), bw = words(b);
  // With no phrase on either side there is nothing to split, and the exact test has already
  // failed.
  if (aw.size() < 2 && bw.size() < 2) return false;
  for (const std::string& x : aw.size() > 1 ? aw : std::vector<std::string>{a})
    for (const std::string& y : bw.size() > 1 ? bw : std::vector<std::string>{b})
      if (RelatedExact(x, y)) return true;
  return false;
}

}  // namespace mw::levels
