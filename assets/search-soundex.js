// KINLOOM sounds-alike codes, for the page script: the Daitch–Mokotoff
// Soundex codes of a word, the twin of DaitchMokotoff in
// src/search/soundex.cpp (see there for how they are made). Defines
// kinloomSoundex(word): the codes of the letters a-z of word (give it folded,
// as kinloomFold.word makes it; every other character is passed over).
var kinloomSoundex = (function () {
  "use strict";

  // The rules' table, as in src/search/soundex.cpp: a letter group, then its
  // digits at the start of a name, before a vowel and anywhere else; "-" is
  // no digit, "|" parts two readings.
  var RULES =
    "a 0 - -,ai 0 1 -,aj 0 1 -,au 0 7 -,ay 0 1 -,b 7 7 7,c 5|4 5|4 5|4,ch 5|4 5|4 5|4," +
    "chs 5 54 54,ck 5|45 5|45 5|45,cs 4 4 4,csz 4 4 4,cz 4 4 4,czs 4 4 4,d 3 3 3," +
    "drs 4 4 4,drz 4 4 4,ds 4 4 4,dsh 4 4 4,dsz 4 4 4,dt 3 3 3,dz 4 4 4,dzh 4 4 4," +
    "dzs 4 4 4,e 0 - -,ei 0 1 -,ej 0 1 -,eu 1 1 -,ey 0 1 -,f 7 7 7,fb 7 7 7,g 5 5 5," +
    "h 5 5 -,i 0 - -,ia 1 - -,ie 1 - -,io 1 - -,iu 1 - -,j 1|4 -|4 -|4,k 5 5 5," +
    "kh 5 5 5,ks 5 54 54,l 8 8 8,m 6 6 6,mn 66 66 66,n 6 6 6,nm 66 66 66,o 0 - -," +
    "oi 0 1 -,oj 0 1 -,oy 0 1 -,p 7 7 7,pf 7 7 7,ph 7 7 7,q 5 5 5,r 9 9 9," +
    "rs 94|4 94|4 94|4,rz 94|4 94|4 94|4,s 4 4 4,sc 2 4 4,sch 4 4 4,schd 2 43 43," +
    "scht 2 43 43,schtch 2 4 4,schtsch 2 4 4,schtsh 2 4 4,sd 2 43 43,sh 4 4 4," +
    "shch 2 4 4,shd 2 43 43,sht 2 43 43,shtch 2 4 4,shtsh 2 4 4,st 2 43 43," +
    "stch 2 4 4,strs 2 4 4,strz 2 4 4,stsch 2 4 4,stsh 2 4 4,sz 4 4 4,szcs 2 4 4," +
    "szcz 2 4 4,szd 2 43 43,szt 2 43 43,t 3 3 3,tc 4 4 4,tch 4 4 4,th 3 3 3," +
    "trs 4 4 4,trz 4 4 4,ts 4 4 4,tsch 4 4 4,tsh 4 4 4,tsz 4 4 4,ttch 4 4 4," +
    "tts 4 4 4,ttsch 4 4 4,ttsz 4 4 4,ttz 4 4 4,tz 4 4 4,tzs 4 4 4,u 0 - -," +
    "ue 0 - -,ui 0 1 -,uj 0 1 -,uy 0 1 -,v 7 7 7,w 7 7 7,x 5 54 54,y 1 - -," +
    "z 4 4 4,zd 2 43 43,zdz 2 4 4,zdzh 2 4 4,zh 4 4 4,zhd 2 43 43,zhdzh 2 4 4," +
    "zs 4 4 4,zsch 4 4 4,zsh 4 4 4";
  var DIGITS = 6;
  var NOT_LETTERS = /[^A-Za-z]+/g;

  // The rules by the first letter of their group, the longest group first.
  var byLetter = Object.create(null);
  RULES.split(",").forEach(function (row) {
    var fields = row.split(" ");
    var rule = { group: fields[0], readings: fields.slice(1).map(function (column) {
      return column.split("|").map(function (r) { return r === "-" ? "" : r; });
    }) };
    (byLetter[rule.group[0]] = byLetter[rule.group[0]] || []).push(rule);
  });
  Object.keys(byLetter).forEach(function (l) {
    byLetter[l].sort(function (a, b) { return b.group.length - a.group.length; });
  });

  function isVowel(c) { return c === "a" || c === "e" || c === "i" || c === "o" || c === "u"; }

  // One way of reading the name so far: its digits, and the digits of the
  // group before, which the next group does not repeat.
  function read(branch, reading) {
    var code = branch.code;
    if (reading !== "" && !branch.last.endsWith(reading)) {
      code += reading.slice(0, Math.max(0, DIGITS - code.length));
    }
    return { code: code, last: code.length >= DIGITS ? "" : reading };
  }

  return function (word) {
    var letters = word.replace(NOT_LETTERS, "").toLowerCase();
    if (letters === "") return [];
    var branches = [{ code: "", last: "" }];
    for (var i = 0; i < letters.length;) {
      var rules = byLetter[letters[i]], rule = null;
      for (var k = 0; k < rules.length; k++) {
        if (letters.startsWith(rules[k].group, i)) {
          rule = rules[k];
          break;
        }
      }
      var after = i + rule.group.length;
      var column = i === 0 ? 0 : (after < letters.length && isVowel(letters[after]) ? 1 : 2);
      var next = [], seen = Object.create(null), done = true;
      branches.forEach(function (b) {
        var readings = b.code.length >= DIGITS ? [""] : rule.readings[column];
        readings.forEach(function (reading) {
          var n = b.code.length >= DIGITS ? b : read(b, reading);
          var key = n.code + " " + n.last;
          if (!seen[key]) {
            seen[key] = true;
            next.push(n);
            done = done && n.code.length >= DIGITS;
          }
        });
      });
      branches = next;
      if (done) break;
      i = after;
    }
    var codes = [];
    branches.forEach(function (b) {
      var code = (b.code + "000000").slice(0, DIGITS);
      if (codes.indexOf(code) < 0) codes.push(code);
    });
    return codes;
  };
})();
if (typeof module !== "undefined") module.exports = kinloomSoundex;
