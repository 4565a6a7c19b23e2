/*
 * Finds American words and spellings and gives the British ones for them. BritishFor takes one
 * word through three steps and returns at the first that fits: the whole-word table, the stems
 * with their endings, then the -ize and -yze patterns. AmericanWordsIn searches a text for the
 * two-word phrases of the same table, then hands each single word to BritishFor. Matching is done
 * on a lower-case copy, so the British forms come back in lower case whatever the input.
 */
#include "british.h"

#include <array>
#include <map>
#include <utility>

namespace mw::levels {
namespace {

// Changes A to Z only and keeps the length, byte for byte. AmericanWordsIn depends on that: a
// position found in the lower-case copy is used to cut the original text.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A word counts as its own ending here, which IzeButBritish needs to recognise "size" itself. The
// length test comes first because the subtraction would wrap round for a shorter word.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// American stems whose British form differs, with the endings that keep the difference
// ("humorous" and "honorary" are British, so "-ous" and "-ary" are not among them).
struct Stem {
  const char* american;
  const char* british;
};
// A stem is matched only at the start of a word, so "kilometer" and "millimeter" need rows of
// their own. BritishFor knows the double-l rows by their shape, one l added at the end, so a new
// row of that kind needs no other mark.
constexpr std::array kStems = {
    // -or for -our
    Stem{"color", "colour"},
    Stem{"flavor", "flavour"},
    Stem{"honor", "honour"},
    Stem{"humor", "humour"},
    Stem{"labor", "labour"},
    Stem{"neighbor", "neighbour"},
    Stem{"favor", "favour"},
    Stem{"harbor", "harbour"},
    Stem{"rumor", "rumour"},
    Stem{"vapor", "vapour"},
    Stem{"odor", "odour"},
    Stem{"armor", "armour"},
    Stem{"behavior", "behaviour"},
    Stem{"parlor", "parlour"},
    Stem{"savior", "saviour"},
    Stem{"valor", "valour"},
    Stem{"vigor", "vigour"},
    Stem{"endeavor", "endeavour"},
    Stem{"splendor", "splendour"},
    Stem{"clamor", "clamour"},
    Stem{"candor", "candour"},
    Stem{"tumor", "tumour"},
    Stem{"glamor", "glamour"},
    Stem{"arbor", "arbour"},
    Stem{"fervor", "fervour"},
    Stem{"savor", "savour"},
    Stem{"rancor", "rancour"},
    Stem{"demeanor", "demeanour"},
    // -er for -re
    Stem{"center", "centre"},
    Stem{"theater", "theatre"},
    Stem{"liter", "litre"},
    Stem{"fiber", "fibre"},
    Stem{"saber", "sabre"},
    Stem{"somber", "sombre"},
    Stem{"caliber", "calibre"},
    Stem{"luster", "lustre"},
    Stem{"specter", "spectre"},
    Stem{"meager", "meagre"},
    Stem{"scepter", "sceptre"},
    Stem{"miter", "mitre"},
    Stem{"ocher", "ochre"},
    Stem{"sepulcher", "sepulchre"},
    Stem{"centimeter", "centimetre"},
    Stem{"kilometer", "kilometre"},
    Stem{"millimeter", "millimetre"},
    Stem{"maneuver", "manoeuvre"},
    // single and double l, and other spellings
    Stem{"travel", "travell"},
    Stem{"cancel", "cancell"},
    Stem{"fuel", "fuell"},
    Stem{"label", "labell"},
    Stem{"model", "modell"},
    Stem{"level", "levell"},
    Stem{"dial", "diall"},
    Stem{"signal", "signall"},
    Stem{"jewel", "jewell"},
    Stem{"marvel", "marvell"},
    Stem{"counsel", "counsell"},
    Stem{"tunnel", "tunnell"},
    Stem{"gray", "grey"},
    Stem{"mold", "mould"},
    Stem{"smolder", "smoulder"},
    Stem{"plow", "plough"},
    Stem{"skeptic", "sceptic"},
    Stem{"catalog", "catalogue"},
    Stem{"dialog", "dialogue"},
};
// The endings a stem may carry. The double-l stems only differ before -er, -ed, -ing.
constexpr std::array<const char*, 20> kEndings = {"",     "s",    "ed",    "ing", "ful",   "fully", "ite",
                                                  "ites", "less", "able",  "y",   "er",    "ers",   "ist",
                                                  "ists", "hood", "hoods", "ly",  "piece", "pieces"};
// "marvel" with "ous" gives "marvellous". "travel" and "travels" are spelt alike on both sides, so
// neither the empty ending nor "s" belongs here.
constexpr std::array<const char*, 8> kDoubledEndings = {"er", "ers", "ed", "ing", "ings", "ery", "ry", "ous"};

// Whole American words and their British ones.
const std::map<std::string, std::string>& Words() {
  // Keys must be in lower case, since lookups use a lowered word. The table is asked before the
  // stems, so a row can overrule them: "jewelry" would otherwise split into "jewel" and "ry" and
  // come out as "jewellry". The map's sorted order is also the order in which AmericanWordsIn
  // reports phrases.
  static const std::map<std::string, std::string> words = {
      {"aluminum", "aluminium"},
      {"airplane", "aeroplane"},
      {"airplanes", "aeroplanes"},
      {"artifact", "artefact"},
      {"ax", "axe"},
      {"cozy", "cosy"},
      {"cozier", "cosier"},
      {"donut", "doughnut"},
      {"donuts", "doughnuts"},
      {"defense", "defence"},
      {"offense", "offence"},
      {"pretense", "pretence"},
      {"license", "licence"},
      {"jewelry", "jewellery"},
      {"mustache", "moustache"},
      {"pajamas", "pyjamas"},
      {"tire", "tyre"},
      {"tires", "tyres"},
      {"omelet", "omelette"},
      {"tidbit", "titbit"},
      {"sulfur", "sulphur"},
      {"pediatric", "paediatric"},
      {"anemia", "anaemia"},
      {"anesthetic", "anaesthetic"},
      {"fetus", "foetus"},
      {"esthetic", "aesthetic"},
      {"skeptical", "sceptical"},
      {"skillful", "skilful"},
      {"fulfill", "fulfil"},
      {"enroll", "enrol"},
      {"installment", "instalment"},
      {"willful", "wilful"},
      {"woolen", "woollen"},
      {"cookie", "biscuit"},
      {"cookies", "biscuits"},
      {"vacation", "holiday"},
      {"vacations", "holidays"},
      {"candy", "sweets"},
      {"candies", "sweets"},
      {"soccer", "football"},
      {"fries", "chips"},
      {"eggplant", "aubergine"},
      {"zucchini", "courgette"},
      {"cilantro", "coriander"},
      {"arugula", "rocket"},
      {"scallion", "spring onion"},
      {"jello", "jelly"},
      {"popsicle", "ice lolly"},
      {"sneaker", "trainer"},
      {"sneakers", "trainers"},
      {"trash", "rubbish"},
      {"garbage", "rubbish"},
      {"trashcan", "bin"},
      {"dumpster", "skip"},
      {"elevator", "lift"},
      {"gasoline", "petrol"},
      {"freeway", "motorway"},
      {"mailman", "postman"},
      {"mailbox", "postbox"},
      {"zipcode", "postcode"},
      {"cellphone", "mobile"},
      {"faucet", "tap"},
      {"flashlight", "torch"},
      {"sidewalk", "pavement"},
      {"windshield", "windscreen"},
      {"diaper", "nappy"},
      {"diapers", "nappies"},
      {"pacifier", "dummy"},
      {"stroller", "pushchair"},
      {"mom", "mum"},
      {"moms", "mums"},
      {"mommy", "mummy"},
      {"math", "maths"},
      {"checkers", "draughts"},
      {"realtor", "estate agent"},
      {"apartment", "flat"},
      {"apartments", "flats"},
      {"sophomore", "second year"},
      {"freshman", "first year"},
      {"parking lot", "car park"},
      {"gas station", "petrol station"},
      {"zip code", "postcode"},
      {"cell phone", "mobile phone"},
      {"french fries", "chips"},
      {"cotton candy", "candyfloss"},
      {"yard sale", "car boot sale"},
      {"station wagon", "estate car"},
      {"band-aid", "plaster"},
      {"bandaid", "plaster"},
      {"faucets", "taps"},
      {"kerosene", "paraffin"},
      {"rowboat", "rowing boat"},
      {"sailboat", "sailing boat"},
      {"railroad", "railway"},
      {"sweatpants", "tracksuit bottoms"},
      {"suspenders", "braces"},
      {"washcloth", "flannel"},
      {"drugstore", "chemist"},
      {"movie", "film"},
      {"movies", "films"},
      {"mailmen", "postmen"},
      {"truck", "lorry"},
      {"trucks", "lorries"},

  };
  return words;
}

// Words that look American by their ending but are British as they stand.
bool IzeButBritish(const std::string& w) {
  for (const char* stem : {"size", "prize", "seize", "maize", "baize", "capsize"})
    for (const char* tail : {"", "s", "d", "r", "rs"}) {
      const std::string form = std::string(stem) + tail;
      if (EndsWith(w, form)) return true;
    }
  // The -ing forms drop the e of the stem, so the tails above cannot build them.
  for (const char* stem : {"sizing", "prizing", "seizing", "capsizing"})
    if (EndsWith(w, stem)) return true;
  return false;
}

}  // namespace

std::optional<std::string> BritishFor(std::string_view word) {
  const std::string w = Lower(word);
  if (w.empty()) return std::nullopt;
  const auto& words = Words();
  if (auto it = words.find(w); it != words.end() && it->second != w) return it->second;
  for (const Stem& s : kStems) {
    const std::string_view am = s.american;
    if (w.size() < am.size() || w.compare(0, am.size(), am) != 0) continue;
    const std::string rest = w.substr(am.size());
    const std::string_view br = s.british;
    // True for pairs such as "travel" and "travell". "mold" and "mould" also differ by one letter
    // in length but fail the prefix test.
    const bool doubled = br.size() == am.size() + 1 && br.substr(0, am.size()) == am && br.back() == 'l';
    if (doubled) {
      for (const char* e : kDoubledEndings)
        if (rest == e) return std::string(br) + e;
      // Skips the general endings: with them "travels" would turn into "travells".
      continue;
    }
    // The rest must equal a listed ending exactly. "colorful" leaves "ful" and gives "colourful";
    // "laboratory" leaves "atory" after "labor", matches nothing and passes on to the later stems.
    for (const char* e : kEndings)
      if (rest == e) {
        // centre + ed is "centred": the -re stems drop their e before a vowel ending.
        std::string tail = e;
        std::string base(br);
        // "centering" gives "centring" and "cataloged" gives "catalogued", while "centers" and
        // "centerpiece" keep the e as "centres" and "centrepiece".
        if (base.back() == 'e' && !tail.empty() && (tail[0] == 'e' || tail[0] == 'i' || tail[0] == 'y'))
          base.pop_back();
        return base + tail;
      }
  }
  // -ize, -yze and their forms: -ise, -yse.
  for (const char* tail : {"izations", "ization", "izing", "izers", "izer", "izes", "ized", "ize"}) {
    if (!EndsWith(w, tail) || w.size() <= std::string_view(tail).size() + 1 || IzeButBritish(w)) continue;
    std::string out = w;
    // The z is the second letter of the tail. In "realized", 8 letters with the 4 of "ized", its
    // index is 8 - 4 + 1 = 5, and the result is "realised".
    out[w.size() - std::string_view(tail).size() + 1] = 's';
    return out;
  }
  for (const char* tail : {"yzing", "yzers", "yzer", "yzes", "yzed", "yze"}) {
    if (!EndsWith(w, tail)) continue;
    std::string out = w;
    out[w.size() - std::string_view(tail).size() + 1] = 's';
    return out;
  }
  return std::nullopt;
}

// Returns the finds joined by commas, each quoted as it stands in the text, or an empty string
// when there are none. A word inside a reported phrase is still looked up by itself: "Cotton
// candy" gives the phrase with "candyfloss", then "candy" with "sweets".
std::string AmericanWordsIn(std::string_view text) {
  std::string out;
  auto add = [&](std::string_view w, const std::string& british) {
    if (!out.empty()) out += ", ";
    out += "\"" + std::string(w) + "\" (British: " + british + ")";
  };
  // Two-word American phrases first, then every single word.
  const std::string lower = Lower(text);
  for (const auto& [am, br] : Words())
    if (am.find(' ') != std::string::npos && am != br) {
      const size_t at = lower.find(am);
      // Both ends must be a space or an edge of the text, so "gas station" is not found in "gas
      // stations". The npos test comes first because it guards the index into the copy.
      const bool startOk = at != std::string::npos && (at == 0 || lower[at - 1] == ' ');
      const bool endOk = at != std::string::npos && (at + am.size() == lower.size() || lower[at + am.size()] == ' ');
      if (startOk && endOk) add(text.substr(at, am.size()), br);
    }
  size_t start = 0;
  // The equals sign lets an empty last piece through, as after a trailing space or for an empty
  // text, and BritishFor gives nothing for it. After the last word, end is the text's size, so
  // start moves one past it and the loop stops.
  while (start <= text.size()) {
    size_t end = text.find_first_of(" -", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view w = text.substr(start, end - start);
    if (auto br = BritishFor(w)) add(w, *br);
    start = end + 1;
  }
  return out;
}

}  // namespace mw::levels
