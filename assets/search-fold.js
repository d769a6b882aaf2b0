// KINLOOM search folding, for the page script: the one spelling of a word
// that the search index stores and that a query word is looked up in, the
// twin of FoldWord and FoldedForms in src/search/folding.cpp (the two must
// agree on every character; see there for the steps and why). Defines
// kinloomFold.word(text) and kinloomFold.forms(text).
var kinloomFold = (function () {
  "use strict";

  // The letters that keep their own shape through decomposition and case
  // folding, each followed by its spelling, as in src/search/folding.cpp.
  var LETTERS =
    "æae ðd øo þth đd ħh ıi ĸq łl ŋn œoe ŧt ƀb ƃb ƈc ƌd ƒf ƕhv ƙk ƚl ƞn " +
    "ƣoi ƥp ƫt ƭt ƴy ƶz ǥg ȡd ȥz ȴl ȵn ȶt ȷj ȸdb ȹqp ȼc ȿs ɀz ɇe ɉj ɍr " +
    "ɏy ɓb ɕc ɖd ɗd ɛe ɟj ɠg ɡg ɢg ɦh ɧh ɨi ɪi ɫl ɬl ɭl ɱm ɲn ɳn ɴn ɶoe " +
    "ɼr ɽr ɾr ʀr ʂs ʈt ʉu ʋv ʏy ʐz ʑz ʙb ʛg ʜh ʝj ʟl ʠq ʣdz ʥdz ʦts ʪls " +
    "ʫlz ᴀa ᴁae ᴃb ᴄc ᴅd ᴆd ᴇe ᴊj ᴋk ᴌl ᴍm ᴏo ᴘp ᴛt ᴜu ᴠv " +
    "ᴡw ᴢz ᵫue ᵬb ᵭd ᵮf ᵯm ᵰn ᵱp ᵲr ᵳr ᵴs ᵵt ᵶz ᵺth ᵻi ᵽp " +
    "ᵾu ᶀb ᶁd ᶂf ᶃg ᶄk ᶅl ᶆm ᶇn ᶈp ᶉr ᶊs ᶌv ᶍx ᶎz ᶏa ᶑd ᶒe " +
    "ᶓe ᶖi ᶙu ẜs ẝs ỻll ỽv ỿy ⱡl ⱥa ⱦt ⱨh ⱪk ⱬz ⱱv ⱳw ⱴv " +
    "ⱸe ⱺo ꜰf ꜱs ꜳaa ꜵao ꜷau ꜹav ꜻav ꜽay ꝁk ꝃk ꝅk ꝇl ꝉl ꝋo " +
    "ꝍo ꝏoo ꝑp ꝓp ꝕp ꝗq ꝙq ꝟv ꝡvy ꝥth ꝧth ꝱd ꝲl ꝳm ꝴn ꝵr ꝶr " +
    "ꝷt ꝺd ꝼf ꞇt ꞑn ꞓc ꞡg ꞣk ꞥn ꞧr ꞩs " +
    "ɩi ʾ ʿ · ßss ςσ";
  // The dependent vowel signs that are combining marks, as in
  // src/search/folding.cpp: kept, the other marks dropped.
  var VOWEL_SIGNS =
    "\u093A-\u093B\u093E-\u094C\u094E-\u094F\u0955-\u0957\u0962-\u0963\u09BE-\u09C4" +
    "\u09C7-\u09C8\u09CB-\u09CC\u09D7\u09E2-\u09E3\u0A3E-\u0A42\u0A47-\u0A48\u0A4B-\u0A4C" +
    "\u0ABE-\u0AC5\u0AC7-\u0AC9\u0ACB-\u0ACC\u0AE2-\u0AE3\u0B3E-\u0B44\u0B47-\u0B48" +
    "\u0B4B-\u0B4C\u0B55-\u0B57\u0B62-\u0B63\u0BBE-\u0BC2\u0BC6-\u0BC8\u0BCA-\u0BCC\u0BD7" +
    "\u0C3E-\u0C44\u0C46-\u0C48\u0C4A-\u0C4C\u0C55-\u0C56\u0C62-\u0C63\u0CBE-\u0CC4" +
    "\u0CC6-\u0CC8\u0CCA-\u0CCC\u0CD5-\u0CD6\u0CE2-\u0CE3\u0D3E-\u0D44\u0D46-\u0D48" +
    "\u0D4A-\u0D4C\u0D57\u0D62-\u0D63\u0DCF-\u0DD4\u0DD6\u0DD8-\u0DDF\u0DF2-\u0DF3\u0E31" +
    "\u0E34-\u0E39\u0E47\u0EB1\u0EB4-\u0EB9\u0EBB\u0F71-\u0F7D\u0F80-\u0F81\u102B-\u1035" +
    "\u1056-\u1059\u1062\u1067-\u1068\u1071-\u1074\u1083-\u1086\u109C-\u109D\u1712-\u1713" +
    "\u1732-\u1733\u1752-\u1753\u1772-\u1773\u17B6-\u17C5\u17C8\u1920-\u1928\u193A" +
    "\u1A17-\u1A1B\u1A61-\u1A73\u1B35-\u1B43\u1BA4-\u1BA9\u1BE7-\u1BEF\u1C26-\u1C2C\uA802" +
    "\uA823-\uA827\uA8B5-\uA8C3\uA8FF\uA947-\uA94E\uA9B4-\uA9BC\uA9E5\uAA29-\uAA32\uAAB0" +
    "\uAAB2-\uAAB4\uAAB7-\uAAB8\uAABE\uAAEB-\uAAEF\uABE3-\uABEA\u{10A01}-\u{10A03}" +
    "\u{10A05}-\u{10A06}\u{10A0C}-\u{10A0D}\u{11038}-\u{11045}\u{11073}-\u{11074}" +
    "\u{110B0}-\u{110B8}\u{110C2}\u{11127}-\u{11132}\u{11145}-\u{11146}" +
    "\u{111B3}-\u{111BF}\u{111CB}-\u{111CC}\u{111CE}\u{1122C}-\u{11233}\u{11241}" +
    "\u{112E0}-\u{112E8}\u{1133E}-\u{11344}\u{11347}-\u{11348}\u{1134B}-\u{1134C}" +
    "\u{11357}\u{11362}-\u{11363}\u{11435}-\u{11441}\u{114B0}-\u{114BE}" +
    "\u{115AF}-\u{115B5}\u{115B8}-\u{115BB}\u{115DC}-\u{115DD}\u{11630}-\u{1163C}" +
    "\u{11640}\u{116AD}-\u{116B5}\u{11720}-\u{1172A}\u{1182C}-\u{11836}" +
    "\u{11930}-\u{11935}\u{11937}-\u{11938}\u{119D1}-\u{119D7}\u{119DA}-\u{119DD}" +
    "\u{119E4}\u{11A01}-\u{11A0A}\u{11A51}-\u{11A5B}\u{11C2F}-\u{11C36}" +
    "\u{11C38}-\u{11C3B}\u{11CB0}-\u{11CB4}\u{11D31}-\u{11D36}\u{11D3A}" +
    "\u{11D3C}-\u{11D3D}\u{11D3F}\u{11D43}\u{11D8A}-\u{11D8E}\u{11D90}-\u{11D91}" +
    "\u{11D93}-\u{11D94}\u{11EF3}-\u{11EF6}\u{11F34}-\u{11F3A}\u{11F3E}-\u{11F40}";

  var SPELLING = Object.create(null);
  LETTERS.split(" ").forEach(function (entry) {
    var letter = String.fromCodePoint(entry.codePointAt(0));
    SPELLING[letter] = entry.slice(letter.length);
  });
  var SPELLED = new RegExp("[" + Object.keys(SPELLING).join("") + "]", "gu");
  var DROPPED = new RegExp("(?![" + VOWEL_SIGNS + "])\\p{M}", "gu");
  var ASCII = /^[\x00-\x7f]*$/;
  var UMLAUT = /[aouAOU]\u0308/;
  var UMLAUTS = /([aouAOU])\u0308/g;

  function spell(c) { return SPELLING[c]; }

  // text (decomposed) folded: its marks dropped first, as case folding would
  // make the iota below of "ᾳ" a letter; upper case, then lower case, is the
  // full case folding that the page has (the last two letters of LETTERS
  // mend where they differ).
  function finish(text) {
    return text.replace(DROPPED, "").toUpperCase().toLowerCase().normalize("NFKD")
      .replace(DROPPED, "").replace(SPELLED, spell).normalize("NFC");
  }

  function word(text) {
    if (ASCII.test(text)) return text.toLowerCase();
    return finish(text.normalize("NFKD"));
  }

  function forms(text) {
    if (ASCII.test(text)) return [text.toLowerCase()];
    var d = text.normalize("NFKD");
    var folded = finish(d);
    if (!UMLAUT.test(d)) return [folded];
    var german = finish(d.replace(UMLAUTS, "$1e"));
    return german === folded ? [folded] : [folded, german];
  }

  return { word: word, forms: forms };
})();
if (typeof module !== "undefined") module.exports = kinloomFold;
