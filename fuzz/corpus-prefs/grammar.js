// Mozilla User Preferences

/* block
 comment */
# hash
pref("a", 42, locked, sticky);
sticky_pref("b", -1);
user_pref("c", true);
user_pref('d', "q\"\'\\\n\x41\u00e9\ud83d\ude00");
