// KINLOOM name search, for search.htm. It runs from a folder on disk as well
// as from a web server: the index is a set of small scripts, each handing its
// data to kinloomSearchData, loaded through <script> elements only when a
// query needs them (file:// pages may not fetch). Names are only ever put on
// the page as text.
(function () {
  "use strict";

  var LIMIT = 100;
  var DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
  var VALUE = new Int8Array(128).fill(-1);
  for (var d = 0; d < DIGITS.length; d++) VALUE[DIGITS.charCodeAt(d)] = d;

  // The messages in the page's language, which the page hands over as JSON;
  // English where it does not. plural: the form of each count 0 to 199.
  var WORDS = (function () {
    var given = document.getElementById("searchWords");
    if (given) return JSON.parse(given.textContent);
    return {
      plural: "",
      found: ["{n} person found.", "{n} people found."],
      limited: ["{n} person found; the first {limit} are shown.",
        "{n} people found; the first {limit} are shown."],
      none: "No name matches “{query}”.",
      busy: "Searching…",
      failed: "The search index of this site could not be read."
    };
  })();
  var manifest = null;
  var parts = Object.create(null);   // word key -> [word, people, ...]
  var people = Object.create(null);  // part number -> its strings
  var places = Object.create(null);  // part number -> its birth places
  var decoded = Object.create(null); // part number -> [{name, entry, born, died}]
  var loads = Object.create(null);   // file -> Promise
  var current = 0;                   // the newest query; older ones give way

  window.kinloomSearchData = function (kind, key, value) {
    if (kind === "i") manifest = value;
    else if (kind === "w") parts[key] = value;
    else if (kind === "p") people[key] = value;
    else if (kind === "l") places[key] = value;
  };

  function load(file) {
    if (!loads[file]) {
      loads[file] = new Promise(function (resolve, reject) {
        var script = document.createElement("script");
        script.src = file;
        script.onload = function () { resolve(); };
        script.onerror = function () { reject(new Error("cannot load " + file)); };
        document.head.appendChild(script);
      });
    }
    return loads[file];
  }

  // The file of each key: keys share files, each named by its first key.
  var fileOf = null;
  function keyFile(key) {
    if (!fileOf) {
      fileOf = Object.create(null);
      var starts = manifest.f.concat([manifest.k.length]);
      for (var s = 0; s + 1 < starts.length; s++) {
        var name = fileName(manifest.k[starts[s]]);
        for (var k = starts[s]; k < starts[s + 1]; k++) fileOf[manifest.k[k]] = name;
      }
    }
    return fileOf[key];
  }

  function fileName(key) {
    var name = "";
    for (var ch of key) {
      name += /^[a-z0-9]$/.test(ch) ? ch : "_" + ch.codePointAt(0).toString(16) + "_";
    }
    return "search-w-" + name + ".js";
  }

  function queryWords(text) {
    var words = text.toLowerCase().normalize("NFC").match(/[\p{L}\p{M}\p{N}]+/gu) || [];
    return words.filter(function (w, i) { return words.indexOf(w) === i; }).slice(0, 200);
  }

  // The forms a query word is looked up in: folded as the index stores its
  // words (German umlauts also as "ae", "oe", "ue"); with similar spellings,
  // also the sounds-alike codes of its Latin letters ("=619000"), matched
  // whole.
  function forms(word, similar) {
    var list = kinloomFold.forms(word).filter(function (f) { return f !== ""; });
    if (similar && !/^[0-9]+$/.test(word)) {
      var letters = kinloomFold.word(word).replace(/[^a-z]/g, "");
      if (letters.length >= 2) {
        kinloomSoundex(letters).forEach(function (c) { list.push("=" + c); });
      }
    }
    return list;
  }

  // The index files a form's words are in: those of its start, or the
  // shared file of its first character's script bucket.
  function keysFor(form) {
    var cp = form.codePointAt(0);
    var bucket = cp >= 128 ? "#" + (cp % manifest.b) : "";
    return manifest.k.filter(function (k) {
      return k === bucket || (k[0] !== "#" && (k.startsWith(form) || form.startsWith(k)));
    });
  }

  // Calls mark(first, end) for each run of people a word's string holds.
  function decode(s, mark) {
    var pos = 0, last = -1;
    function next() {
      var v = 0, c;
      do {
        c = VALUE[s.charCodeAt(pos++)];
        v = v * 32 + (c & 31);
      } while (c >= 32);
      return v;
    }
    while (pos < s.length) {
      var v = next();
      var first = last + Math.floor(v / 2);
      var end = first + (v % 2 ? next() + 2 : 1);
      mark(first, end);
      last = end - 1;
    }
  }

  function person(n) {
    var c = Math.floor(n / manifest.c);
    if (!decoded[c]) {
      var list = [], prev = "";
      people[c].forEach(function (s) {
        var a = s.indexOf(",", 1), b = s.indexOf(",", a + 1), z = s.indexOf(",", b + 1);
        // The link, the years, the number of the birth place, if any, then
        // the name.
        var w = s.indexOf(",", z + 1);
        prev = prev.slice(0, VALUE[s.charCodeAt(0)]) + s.slice(w + 1);
        var link = s.slice(1, a);
        list.push({ name: prev, page: link.indexOf("/") < 0 ? "" : link,
                    entry: link.indexOf("/") < 0 ? parseInt(link, 36) : -1,
                    born: s.slice(a + 1, b), died: s.slice(b + 1, z),
                    at: w > z + 1 ? parseInt(s.slice(z + 1, w), 36) : -1 });
      });
      decoded[c] = list;
    }
    return decoded[c][n % manifest.c];
  }

  // Everyone with a word beginning with each query word (a word of the name,
  // a place or a year), in index order; with similar spellings, those whose
  // surname only sounds like a query word come after those matched as
  // written.
  async function find(words, similar) {
    await load("search-index.js");
    var wanted = [];
    words.forEach(function (w) {
      forms(w, similar).forEach(function (f) {
        keysFor(f).forEach(function (k) { wanted.push(keyFile(k)); });
      });
    });
    await Promise.all(wanted.map(load));
    var exact = new Uint8Array(manifest.n), any = new Uint8Array(manifest.n);
    words.forEach(function (w, i) {
      var markExact = function (first, end) {
        for (var n = first; n < end; n++) {
          if (exact[n] === i) exact[n] = i + 1;
          if (any[n] === i) any[n] = i + 1;
        }
      };
      var markSound = function (first, end) {
        for (var n = first; n < end; n++) if (any[n] === i) any[n] = i + 1;
      };
      forms(w, similar).forEach(function (f) {
        var sound = f[0] === "=";
        keysFor(f).forEach(function (k) {
          var list = parts[k] || [];
          for (var j = 0; j < list.length; j += 2) {
            if (sound ? list[j] === f : list[j].startsWith(f)) {
              decode(list[j + 1], sound ? markSound : markExact);
            }
          }
        });
      });
    });
    var order = [], alike = [];
    for (var n = 0; n < manifest.n; n++) {
      if (exact[n] === words.length) order.push(n);
      else if (any[n] === words.length) alike.push(n);
    }
    return order.concat(alike);
  }

  // The people of found from its position from on, at most LIMIT.
  async function peopleOf(found, from) {
    var slice = found.slice(from, from + LIMIT);
    var chunks = slice.map(function (n) { return Math.floor(n / manifest.c); });
    await Promise.all(chunks.filter(function (c, i) { return chunks.indexOf(c) === i; })
      .map(function (c) { return load("search-p" + c + ".js"); }));
    var shown = slice.map(person);
    var lists = shown.filter(function (p) { return p.at >= 0; })
      .map(function (p) { return Math.floor(p.at / manifest.l); });
    await Promise.all(lists.filter(function (c, i) { return lists.indexOf(c) === i; })
      .map(function (c) { return load("search-l" + c + ".js"); }));
    return shown;
  }

  // The person's own page where the site has one, else their family group.
  function entryLink(p) {
    if (p.page) return "people/" + p.page + ".htm";
    return "dat" + Math.floor(p.entry / manifest.e) + ".htm#" + (p.entry % manifest.e);
  }

  function item(p) {
    var li = document.createElement("li");
    var a = document.createElement("a");
    a.href = entryLink(p);
    // Isolated, so that a name written right to left keeps the years after it.
    var bdi = document.createElement("bdi");
    bdi.textContent = p.name;
    a.appendChild(bdi);
    li.appendChild(a);
    if (p.born || p.died) li.appendChild(document.createTextNode(" (" + p.born + "–" + p.died + ")"));
    if (p.at >= 0) {
      li.appendChild(document.createTextNode(", "));
      var place = document.createElement("bdi");
      place.textContent = places[Math.floor(p.at / manifest.l)][p.at % manifest.l];
      li.appendChild(place);
    }
    return li;
  }

  function counted(n, shown, query) {
    if (n === 0) return fill(WORDS.none, { query: query.trim() });
    if (n <= shown) return fill(countForm(WORDS.found, n), { n: n });
    return fill(countForm(WORDS.limited, n), { n: n, limit: shown });
  }

  // Each {name} of the pattern replaced once; what is put in is not read again.
  function fill(pattern, values) {
    return pattern.replace(/\{(\w+)\}/g, function (whole, name) {
      return Object.prototype.hasOwnProperty.call(values, name) ? String(values[name]) : whole;
    });
  }

  function countForm(forms, n) {
    if (!WORDS.plural) return forms[n === 1 ? 0 : 1];
    var k = Number(WORDS.plural.charAt(n < 200 ? n : 100 + n % 100));
    return forms[k] || forms[forms.length - 1];
  }

  function start() {
    var form = document.querySelector("form.kl-search");
    var field = document.getElementById("Q");
    var similar = document.getElementById("searchSimilar");
    var status = document.getElementById("searchStatus");
    var list = document.getElementById("searchResults");
    var more = document.getElementById("searchMore");
    var found = [], shown = 0, query = "";
    var showMore = async function (mine) {
      var next = await peopleOf(found, shown);
      if (mine !== current) return;
      list.append.apply(list, next.map(item));
      shown += next.length;
      status.textContent = counted(found.length, shown, query);
      more.hidden = shown >= found.length;
    };
    var update = async function () {
      var mine = ++current;
      query = field.value;
      var words = queryWords(query);
      var address = (query ? "?q=" + encodeURIComponent(query) : "") +
        (similar.checked ? (query ? "&" : "?") + "similar=1" : "");
      try {
        history.replaceState(null, "", address || location.pathname);
      } catch (e) {
        // Pages opened from disk may not change their address; the search works all the same.
      }
      more.hidden = true;
      if (words.length === 0) {
        list.replaceChildren();
        status.textContent = "";
        return;
      }
      status.textContent = WORDS.busy;
      try {
        var all = await find(words, similar.checked);
        if (mine !== current) return;
        found = all;
        shown = 0;
        list.replaceChildren();
        await showMore(mine);
      } catch (e) {
        if (mine === current) status.textContent = WORDS.failed;
      }
    };
    document.getElementById("searchNoScript").hidden = true;
    document.getElementById("searchOptions").hidden = false;
    form.addEventListener("submit", function (e) { e.preventDefault(); update(); });
    field.addEventListener("input", update);
    similar.addEventListener("change", update);
    document.getElementById("searchNext").addEventListener("click", function () {
      showMore(current).catch(function () {
        status.textContent = "The search index of this site could not be read.";
      });
    });
    var address = new URLSearchParams(location.search);
    var q = address.get("q");
    if (q) field.value = q;
    similar.checked = address.get("similar") === "1";
    field.focus();
    load("search-index.js").then(function () {
      if (field.value) update();
    }, function () {
      status.textContent = WORDS.failed;
    });
  }

  start();
})();
