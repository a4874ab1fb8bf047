// The schema "jet" of a PostgreSQL database: the Access functions and operators the translation
// calls, overloaded by type family (whole numbers stay whole, texts join, dates move by days), the
// collation that compares text as Access does (without case, Cyrillic included) and the column
// types the catalogue reads back as Yes/No and Byte. Installed and upgraded by the driver when it
// connects; jet.version holds the installed version.
#include "PgFunctions.h"

#include <cstring>
#include <map>
#include <set>

namespace ulmjet {

namespace {

// Repeats a text for each number type, @T@ standing for the type.
std::string ForNumbers(const std::string& text, std::initializer_list<const char*> types) {
  // Collects the filled copies in the order of the type list, so the script comes out grouped by
  // type: with "integer" and "bigint", the whole integer group stands before the first bigint
  // statement. An empty list would leave this empty and add nothing to the script.
  std::string out;
  // A type name goes into the statements as it stands, without quoting, and serves as a parameter
  // type, as a result type and, in some templates, after "::" in a cast. It must be a name
  // PostgreSQL accepts in all these places; "double precision" is one, in spite of its space. A
  // type with parentheses, such as numeric(10,2), would mislead PgJetArity, which takes the first
  // closing parenthesis as the end of the argument list and counts commas before it.
  for (const char* t : types) {
    // Filling uses up the marks, so each type starts from a fresh copy. If one string were filled
    // again and again, the first type would replace the marks and the next would find none, and
    // the first type's statements would simply be repeated.
    std::string s = text;
    // Each pass searches from the start and replaces one mark, 3 being the length of "@T@". For
    // "abs(n @T@) RETURNS @T@" and integer, the first pass fills the parameter, the second the
    // result, and the third finds nothing and ends the loop. It ends only because no type name
    // contains the mark itself; one that did would be found again for ever.
    for (size_t p; (p = s.find("@T@")) != std::string::npos;) s.replace(p, 3, t);
    // The copies are joined with nothing added between them. A template therefore has to end its
    // last statement with a semicolon, or the CREATE of the next copy would run on into it and
    // PostgreSQL would reject the script.
    out += s;
  }
  // By now every mark has been replaced, in comments or bodies as well as in argument lists. That
  // matters because a leftover "@T@" is no type to PostgreSQL, and one faulty statement stops the
  // script.
  return out;
}

// SET LOCAL holds only until the transaction ends, so the script belongs in one transaction. With
// body checks off, an sql function may be created before one it calls, as jet.string(n, code) is
// before jet.chr. Regular expressions do not work under a nondeterministic collation like
// jet.nocase, so the bodies that match patterns switch to "C" or jet.fold. jet.like lowers both
// sides first: 'Ab7' like 'A?#' is tested as 'ab7' against '^a.[0-9]$'. PgJetArity scans this text
// too: write argument lists without inner parentheses and keep "FUNCTION jet." for the CREATE
// statements.
const char* const kHead = R"SQL(
SET LOCAL check_function_bodies = off;
CREATE SCHEMA IF NOT EXISTS jet;
CREATE TABLE IF NOT EXISTS jet.version (version integer NOT NULL);
-- Text compares as Access compares it: letters without case, accents (and Ё beside Е) apart.
CREATE COLLATION IF NOT EXISTS jet.nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
-- Case mapping and patterns of any alphabet, where the comparing collation cannot serve.
CREATE COLLATION IF NOT EXISTS jet.fold (provider = icu, locale = 'und');
DO $$ BEGIN CREATE DOMAIN jet.yesno AS smallint; EXCEPTION WHEN duplicate_object THEN NULL; END $$;
DO $$ BEGIN CREATE DOMAIN jet.byte AS smallint; EXCEPTION WHEN duplicate_object THEN NULL; END $$;
-- Single: kept with a double's precision, as a database file keeps it, so that a base moves
-- between a file and a server without changing its values.
DO $$ BEGIN CREATE DOMAIN jet.single AS double precision; EXCEPTION WHEN duplicate_object THEN NULL; END $$;

CREATE OR REPLACE FUNCTION jet.raise(msg text, kind anyelement) RETURNS anyelement LANGUAGE plpgsql STABLE AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = msg, ERRCODE = '22023'; END $$;

-- A text that reads as a number ('.' or ',' before the fraction), else "Type mismatch".
CREATE OR REPLACE FUNCTION jet.num(s text) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN btrim(replace(s COLLATE "C", ',', '.')) ~ '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$'
                 THEN btrim(replace(s COLLATE "C", ',', '.'))::double precision
               ELSE jet.raise('Type mismatch', NULL::double precision) END $$;

CREATE OR REPLACE FUNCTION jet.year4(y text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN length(y) > 2 THEN y::integer WHEN y::integer < 30 THEN 2000 + y::integer ELSE 1900 + y::integer END $$;

CREATE OR REPLACE FUNCTION jet.hour12(h text, ampm text) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN ampm IS NULL THEN coalesce(h, '0')::integer
               WHEN upper(ampm) = 'PM' THEN h::integer % 12 + 12 ELSE h::integer % 12 END $$;

-- Dates written as the driver stores them, as Access writes them (d.m.yyyy, m/d/yyyy), a time alone
-- (on day 0, 1899-12-30) or a number of days.
CREATE OR REPLACE FUNCTION jet.cdate(s text) RETURNS timestamp LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
  t text COLLATE "C" := btrim(s COLLATE "C");
  m text[];
BEGIN
  BEGIN
    m := regexp_match(t, '^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$');
    IF m IS NOT NULL THEN
      RETURN make_timestamp(m[1]::int, m[2]::int, m[3]::int, coalesce(m[4], '0')::int, coalesce(m[5], '0')::int,
                            coalesce(m[6], '0')::int);
    END IF;
    m := regexp_match(t, '^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{2,4})(?: +([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$');
    IF m IS NOT NULL THEN
      RETURN make_timestamp(jet.year4(m[3]), m[2]::int, m[1]::int, coalesce(m[4], '0')::int, coalesce(m[5], '0')::int,
                            coalesce(m[6], '0')::int);
    END IF;
    m := regexp_match(t, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2,4})(?: +([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))? *([AaPp][Mm])?)?$');
    IF m IS NOT NULL THEN
      RETURN make_timestamp(jet.year4(m[3]), m[1]::int, m[2]::int, jet.hour12(m[4], m[7]), coalesce(m[5], '0')::int,
                            coalesce(m[6], '0')::int);
    END IF;
    m := regexp_match(t, '^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))? *([AaPp][Mm])?$');
    IF m IS NOT NULL THEN
      RETURN make_timestamp(1899, 12, 30, jet.hour12(m[1], m[4]), m[2]::int, coalesce(m[3], '0')::int);
    END IF;
    IF t ~ '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)$' THEN
      RETURN timestamp '1899-12-30' + t::double precision * interval '1 day';
    END IF;
  EXCEPTION WHEN OTHERS THEN
    NULL;
  END;
  RAISE EXCEPTION USING MESSAGE = 'Type mismatch', ERRCODE = '22023';
END $$;
CREATE OR REPLACE FUNCTION jet.cdate(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT d $$;
-- A day number: its whole part counts days from 1899-12-30, its fraction the time of that day
-- (also before it: -1.5 is noon of 1899-12-29).
-- A number beyond Access's dates (years 100 to 9999) is no date.
CREATE OR REPLACE FUNCTION jet.cdate(n double precision) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN n >= -657434 AND n < 2958466
               THEN timestamp '1899-12-30' + trunc(n) * interval '1 day' + abs(n - trunc(n)) * interval '1 day'
               ELSE jet.raise('Type mismatch', NULL::timestamp) END $$;
CREATE OR REPLACE FUNCTION jet.cvdate(s text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS $$ SELECT jet.cdate(s) $$;
CREATE OR REPLACE FUNCTION jet.cvdate(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT d $$;

-- Numbers as Access writes them: no trailing zeros, an upper-case exponent.
CREATE OR REPLACE FUNCTION jet.cstr(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT s $$;
CREATE OR REPLACE FUNCTION jet.cstr(d timestamp) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT to_char(d, 'YYYY-MM-DD HH24:MI:SS') $$;
CREATE OR REPLACE FUNCTION jet.cstr(b boolean) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN b THEN '-1' ELSE '0' END $$;
CREATE OR REPLACE FUNCTION jet.cstr(n smallint) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n::text $$;
CREATE OR REPLACE FUNCTION jet.cstr(n integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n::text $$;
CREATE OR REPLACE FUNCTION jet.cstr(n bigint) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n::text $$;
CREATE OR REPLACE FUNCTION jet.cstr(n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT upper(CASE WHEN n = 0 THEN '0' ELSE n::text END) $$;
CREATE OR REPLACE FUNCTION jet.cstr(n real) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT upper(CASE WHEN n = 0 THEN '0' ELSE n::text END) $$;
CREATE OR REPLACE FUNCTION jet.cstr(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT trim_scale(n)::text $$;

CREATE OR REPLACE FUNCTION jet.str(n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN n >= 0 THEN ' ' ELSE '' END || jet.cstr(n) $$;
CREATE OR REPLACE FUNCTION jet.str(n bigint) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN n >= 0 THEN ' ' ELSE '' END || n::text $$;

-- The leading number of a text (blanks ignored), 0 when there is none.
CREATE OR REPLACE FUNCTION jet.val(s text) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CASE WHEN m ~ '^&[Hh][0-9A-Fa-f]+' THEN ('x' || lpad(substr(m, 3), 16, '0'))::bit(64)::bigint::double precision
              ELSE coalesce(nullif(substring(replace(m, 'D', 'E') FROM '^[-+]?[0-9]*\.?[0-9]*(?:[Ee][-+]?[0-9]+)?'), ''), '0')
                   ::text::double precision END
  FROM (SELECT regexp_replace(s COLLATE "C", '[ \t\r\n]', '', 'g') COLLATE "C" AS m) x $$;
CREATE OR REPLACE FUNCTION jet.val(n double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT n $$;

CREATE OR REPLACE FUNCTION jet.cdbl(n double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n $$;
CREATE OR REPLACE FUNCTION jet.cdbl(s text) RETURNS double precision LANGUAGE sql STABLE STRICT AS $$ SELECT jet.num(s) $$;
CREATE OR REPLACE FUNCTION jet.csng(n double precision) RETURNS real LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n::real $$;
CREATE OR REPLACE FUNCTION jet.csng(s text) RETURNS real LANGUAGE sql STABLE STRICT AS $$ SELECT jet.num(s)::real $$;
CREATE OR REPLACE FUNCTION jet.cbool(n double precision) RETURNS smallint LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN n <> 0 THEN -1 ELSE 0 END::smallint $$;
CREATE OR REPLACE FUNCTION jet.cbool(b boolean) RETURNS smallint LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN b THEN -1 ELSE 0 END::smallint $$;
CREATE OR REPLACE FUNCTION jet.cbool(s text) RETURNS smallint LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN lower(btrim(s)) = 'true' THEN -1 WHEN lower(btrim(s)) = 'false' THEN 0
               WHEN jet.num(s) <> 0 THEN -1 ELSE 0 END::smallint $$;

-- Whole-number conversions round half to even and refuse what does not fit.
CREATE OR REPLACE FUNCTION jet.whole(n double precision, lo double precision, hi double precision) RETURNS bigint
LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN round(n) BETWEEN lo AND hi THEN round(n)::bigint ELSE jet.raise('Overflow', NULL::bigint) END $$;
CREATE OR REPLACE FUNCTION jet.cint(n double precision) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.whole(n, -32768, 32767)::integer $$;
CREATE OR REPLACE FUNCTION jet.cint(s text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT jet.cint(jet.num(s)) $$;
CREATE OR REPLACE FUNCTION jet.clng(n double precision) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.whole(n, -2147483648, 2147483647)::integer $$;
CREATE OR REPLACE FUNCTION jet.clng(s text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT jet.clng(jet.num(s)) $$;
CREATE OR REPLACE FUNCTION jet.cbyte(n double precision) RETURNS smallint LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.whole(n, 0, 255)::smallint $$;
CREATE OR REPLACE FUNCTION jet.cbyte(s text) RETURNS smallint LANGUAGE sql STABLE STRICT AS $$ SELECT jet.cbyte(jet.num(s)) $$;

CREATE OR REPLACE FUNCTION jet.nz(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(s, '') $$;

-- Conditions of IIf and Switch: a comparison, or a number that is not 0.
CREATE OR REPLACE FUNCTION jet.truth(b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT b $$;
CREATE OR REPLACE FUNCTION jet.truth(n double precision) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT n <> 0 $$;
CREATE OR REPLACE FUNCTION jet.truth(s text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT jet.num(s) <> 0 $$;

-- Texts (characters counted, not bytes).
CREATE OR REPLACE FUNCTION jet.count(n double precision) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN n >= 0 AND n < 2147483648 THEN round(n)::integer
               ELSE jet.raise('Invalid procedure call or argument', NULL::integer) END $$;
CREATE OR REPLACE FUNCTION jet.len(s text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT char_length(s) $$;
CREATE OR REPLACE FUNCTION jet.left(s text, n double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT left(s, jet.count(n)) $$;
CREATE OR REPLACE FUNCTION jet.right(s text, n double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN jet.count(n) = 0 THEN '' ELSE right(s, jet.count(n)) END $$;
CREATE OR REPLACE FUNCTION jet.mid(s text, i double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN i < 1 THEN jet.raise('Invalid procedure call or argument', NULL::text) ELSE substr(s, jet.count(i)) END $$;
CREATE OR REPLACE FUNCTION jet.mid(s text, i double precision, n double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN i < 1 THEN jet.raise('Invalid procedure call or argument', NULL::text)
               ELSE substr(s, jet.count(i), jet.count(n)) END $$;
CREATE OR REPLACE FUNCTION jet.ucase(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT upper(s COLLATE jet.fold) $$;
CREATE OR REPLACE FUNCTION jet.lcase(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT lower(s COLLATE jet.fold) $$;
CREATE OR REPLACE FUNCTION jet.trim(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT btrim(s, ' ') $$;
CREATE OR REPLACE FUNCTION jet.ltrim(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ltrim(s, ' ') $$;
CREATE OR REPLACE FUNCTION jet.rtrim(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT rtrim(s, ' ') $$;
CREATE OR REPLACE FUNCTION jet.space(n double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT repeat(' ', jet.count(n)) $$;
CREATE OR REPLACE FUNCTION jet.string(n double precision, c text) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN c = '' THEN jet.raise('Invalid procedure call or argument', NULL::text) ELSE repeat(left(c, 1), jet.count(n)) END $$;
CREATE OR REPLACE FUNCTION jet.string(n double precision, code double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT repeat(jet.chr(code), jet.count(n)) $$;
-- Asc and Chr use the Windows Cyrillic code page; AscW and ChrW Unicode.
CREATE OR REPLACE FUNCTION jet.asc(s text) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN s = '' THEN jet.raise('Invalid procedure call or argument', NULL::integer)
               ELSE get_byte(convert_to(left(s, 1), 'WIN1251'), 0) END $$;
CREATE OR REPLACE FUNCTION jet.ascw(s text) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN s = '' THEN jet.raise('Invalid procedure call or argument', NULL::integer) ELSE ascii(s) END $$;
CREATE OR REPLACE FUNCTION jet.chr(code double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN round(code) BETWEEN 1 AND 127 THEN chr(round(code)::integer)
               WHEN round(code) BETWEEN 128 AND 255 THEN convert_from(decode(to_hex(round(code)::integer), 'hex'), 'WIN1251')
               ELSE jet.raise('Invalid procedure call or argument', NULL::text) END $$;
CREATE OR REPLACE FUNCTION jet.chrw(code double precision) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN round(code) BETWEEN 1 AND 1114111 THEN chr(round(code)::integer)
               ELSE jet.raise('Invalid procedure call or argument', NULL::text) END $$;
-- Finding and replacing compare without case.
CREATE OR REPLACE FUNCTION jet.fold(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT lower(s COLLATE jet.fold) $$;
CREATE OR REPLACE FUNCTION jet.instr(start double precision, s text, f text, compare double precision) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  i integer;
  p integer;
BEGIN
  IF start IS NULL OR start < 1 OR compare IS NULL THEN
    RAISE EXCEPTION USING MESSAGE = 'Invalid procedure call or argument', ERRCODE = '22023';
  END IF;
  IF s IS NULL OR f IS NULL THEN RETURN NULL; END IF;
  i := jet.count(start);
  IF i > char_length(s) THEN RETURN 0; END IF;
  IF f = '' THEN RETURN i; END IF;
  IF compare = 0 THEN
    p := strpos(substr(s COLLATE "C", i), f COLLATE "C");
  ELSE
    p := strpos(jet.fold(substr(s, i)) COLLATE "C", jet.fold(f) COLLATE "C");
  END IF;
  RETURN CASE WHEN p = 0 THEN 0 ELSE p + i - 1 END;
END $$;
CREATE OR REPLACE FUNCTION jet.instr(start double precision, s text, f text) RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT jet.instr(start, s, f, 1) $$;
CREATE OR REPLACE FUNCTION jet.instr(s text, f text) RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT jet.instr(1, s, f, 1) $$;
CREATE OR REPLACE FUNCTION jet.replace(s text, f text, w text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN f = '' THEN s
               ELSE regexp_replace(s COLLATE jet.fold,
                                   regexp_replace(f COLLATE "C", '([.^$*+?()\[\]{}|\\])', '\\\1', 'g') COLLATE jet.fold,
                                   replace(w COLLATE "C", '\', '\\') COLLATE jet.fold, 'gi') END $$;

-- Like with Access patterns: * and % any text, ? and _ one character, # a digit, [list], [!list];
-- letters without case.
CREATE OR REPLACE FUNCTION jet.like_regex(p text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  r text COLLATE "C" := '^';
  i integer := 1;
  n integer := char_length(p);
  c text COLLATE "C";
  j integer;
  cls text COLLATE "C";
BEGIN
  WHILE i <= n LOOP
    c := substr(p, i, 1);
    IF c = '*' OR c = '%' THEN
      r := r || '.*';
    ELSIF c = '?' OR c = '_' THEN
      r := r || '.';
    ELSIF c = '#' THEN
      r := r || '[0-9]';
    ELSIF c = '[' THEN
      j := strpos(substr(p COLLATE "C", i + 1), ']');
      IF j = 0 THEN
        RAISE EXCEPTION USING MESSAGE = 'Invalid pattern string', ERRCODE = '22023';
      END IF;
      cls := substr(p, i + 1, j - 1);
      IF cls <> '' THEN
        IF left(cls, 1) = '!' AND cls <> '!' THEN
          r := r || '[^' || regexp_replace(substr(cls, 2), '([\\\[\]^])', '\\\1', 'g') || ']';
        ELSE
          r := r || '[' || regexp_replace(cls, '([\\\[\]^])', '\\\1', 'g') || ']';
        END IF;
      END IF;
      i := i + j;
    ELSE
      r := r || regexp_replace(c, '([.^$*+?()\[\]{}|\\-])', '\\\1', 'g');
    END IF;
    i := i + 1;
  END LOOP;
  RETURN r || '$';
END $$;
CREATE OR REPLACE FUNCTION jet.like(s text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT jet.fold(s) COLLATE "C" ~ jet.like_regex(jet.fold(p) COLLATE "C") COLLATE "C" $$;

-- Numbers.
CREATE OR REPLACE FUNCTION jet.sqr(n double precision) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN n < 0 THEN jet.raise('Invalid procedure call or argument', NULL::double precision) ELSE sqrt(n) END $$;
CREATE OR REPLACE FUNCTION jet.exp(n double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT exp(n) $$;
CREATE OR REPLACE FUNCTION jet.log(n double precision) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN n <= 0 THEN jet.raise('Invalid procedure call or argument', NULL::double precision) ELSE ln(n) END $$;
CREATE OR REPLACE FUNCTION jet.pow(a double precision, b double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT power(a, b) $$;
-- \ and Mod round their operands (half to even) first.
-- Operands beyond whole numbers overflow.
CREATE OR REPLACE FUNCTION jet.idiv(a double precision, b double precision) RETURNS bigint LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN abs(round(a)) >= 9223372036854775807 OR abs(round(b)) >= 9223372036854775807
                 THEN jet.raise('Overflow', NULL::bigint)
               WHEN round(b) = 0 THEN jet.raise('Division by zero', NULL::bigint) ELSE trunc(round(a) / round(b))::bigint END $$;
CREATE OR REPLACE FUNCTION jet.mod(a double precision, b double precision) RETURNS bigint LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN abs(round(a)) >= 9223372036854775807 OR abs(round(b)) >= 9223372036854775807
                 THEN jet.raise('Overflow', NULL::bigint)
               WHEN round(b) = 0 THEN jet.raise('Division by zero', NULL::bigint) ELSE round(a)::bigint % round(b)::bigint END $$;
-- Logic of truth values: comparisons give true or false, numbers work on their bits (-1 is true).
CREATE OR REPLACE FUNCTION jet.eqv(a boolean, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a = b $$;
CREATE OR REPLACE FUNCTION jet.eqv(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ~(a # b) $$;
CREATE OR REPLACE FUNCTION jet.xor(a boolean, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a <> b $$;
CREATE OR REPLACE FUNCTION jet.xor(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a # b $$;
CREATE OR REPLACE FUNCTION jet.imp(a boolean, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT NOT a OR b $$;
CREATE OR REPLACE FUNCTION jet.imp(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ~a | b $$;

-- + joins two texts, adds numbers (a text that reads as a number too) and moves a date by days;
-- - subtracts, moves a date back, and gives the days between two dates.
CREATE OR REPLACE FUNCTION jet.add(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a || b $$;
CREATE OR REPLACE FUNCTION jet.add(a text, b double precision) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.num(a) + b $$;
CREATE OR REPLACE FUNCTION jet.add(a double precision, b text) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT a + jet.num(b) $$;
-- A date moved beyond Access's dates overflows.
CREATE OR REPLACE FUNCTION jet.add(a timestamp, b double precision) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN abs(b) < 3700000 THEN a + b * interval '1 day' ELSE jet.raise('Overflow', NULL::timestamp) END $$;
CREATE OR REPLACE FUNCTION jet.add(a double precision, b timestamp) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.add(b, a) $$;
CREATE OR REPLACE FUNCTION jet.sub(a text, b double precision) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.num(a) - b $$;
CREATE OR REPLACE FUNCTION jet.sub(a double precision, b text) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT a - jet.num(b) $$;
CREATE OR REPLACE FUNCTION jet.sub(a text, b text) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.num(a) - jet.num(b) $$;
CREATE OR REPLACE FUNCTION jet.sub(a timestamp, b double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT a - b * interval '1 day' $$;
-- A date as Access counts it: days since 1899-12-30, the time as the fraction.
CREATE OR REPLACE FUNCTION jet.daynum(d timestamp) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT (d::date - date '1899-12-30') + extract(epoch FROM d - date_trunc('day', d))::double precision / 86400 $$;
CREATE OR REPLACE FUNCTION jet.sub(a timestamp, b timestamp) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT jet.daynum(a) - jet.daynum(b) $$;
-- Two dates add as their day numbers (a date and a time of day give that time of the date).
CREATE OR REPLACE FUNCTION jet.add(a timestamp, b timestamp) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.add(a, jet.daynum(b)) $$;
-- A text added to a date: a number of days, or a date (a time alone is a part of a day).
CREATE OR REPLACE FUNCTION jet.days(s text) RETURNS double precision LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN btrim(s COLLATE "C") ~ '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$' THEN jet.num(s)
               ELSE jet.daynum(jet.cdate(s)) END $$;
CREATE OR REPLACE FUNCTION jet.add(a timestamp, b text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT a + jet.days(b) * interval '1 day' $$;
CREATE OR REPLACE FUNCTION jet.add(a text, b timestamp) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT b + jet.days(a) * interval '1 day' $$;
CREATE OR REPLACE FUNCTION jet.sub(a timestamp, b text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT a - jet.num(b) * interval '1 day' $$;
-- Truth values mixed with numbers: true is -1.
CREATE OR REPLACE FUNCTION jet.bits(b boolean) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN b THEN -1 ELSE 0 END::bigint $$;
CREATE OR REPLACE FUNCTION jet.eqv(a boolean, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT jet.eqv(jet.bits(a), b) $$;
CREATE OR REPLACE FUNCTION jet.eqv(a bigint, b boolean) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT jet.eqv(a, jet.bits(b)) $$;
CREATE OR REPLACE FUNCTION jet.xor(a boolean, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT jet.xor(jet.bits(a), b) $$;
CREATE OR REPLACE FUNCTION jet.xor(a bigint, b boolean) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT jet.xor(a, jet.bits(b)) $$;
CREATE OR REPLACE FUNCTION jet.imp(a boolean, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT jet.imp(jet.bits(a), b) $$;
CREATE OR REPLACE FUNCTION jet.imp(a bigint, b boolean) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT jet.imp(a, jet.bits(b)) $$;
-- &: Null counts as an empty text; Null only when both sides are Null.
CREATE OR REPLACE FUNCTION jet.cat(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN a IS NULL AND b IS NULL THEN NULL ELSE coalesce(a, '') || coalesce(b, '') END $$;

-- First and Last of a group: the value of its first or last row as read, Null included.
CREATE OR REPLACE FUNCTION jet.first_step(s anyarray, v anyelement) RETURNS anyarray LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN s IS NULL THEN ARRAY[v] ELSE s END $$;
CREATE OR REPLACE FUNCTION jet.last_step(s anyarray, v anyelement) RETURNS anyarray LANGUAGE sql IMMUTABLE AS
$$ SELECT ARRAY[v] $$;
CREATE OR REPLACE FUNCTION jet.first_value(s anyarray) RETURNS anyelement LANGUAGE sql IMMUTABLE AS $$ SELECT s[1] $$;
CREATE OR REPLACE AGGREGATE jet.first(anyelement) (SFUNC = jet.first_step, STYPE = anyarray, FINALFUNC = jet.first_value);
CREATE OR REPLACE AGGREGATE jet.last(anyelement) (SFUNC = jet.last_step, STYPE = anyarray, FINALFUNC = jet.first_value);

-- Format: the named and the written date formats (d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s
-- ss q y w ww AM/PM, literals in quotes or after \, the Russian order of the named dates) and
-- number formats (0 and # places, '.', ',' thousands, %, E+/E-, sections for negatives, zero and
-- Null).
CREATE OR REPLACE FUNCTION jet.two(n integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT lpad(n::text, 2, '0') $$;
CREATE OR REPLACE FUNCTION jet.format_date(d timestamp, fmt text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  src text COLLATE "C" := coalesce(fmt, '');
  f text COLLATE "C" := lower(coalesce(fmt, '') COLLATE jet.fold);
  months text[] := ARRAY['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
                         'October', 'November', 'December'];
  days text[] := ARRAY['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
  yy integer := extract(year FROM d);
  mo integer := extract(month FROM d);
  dd integer := extract(day FROM d);
  hh integer := extract(hour FROM d);
  mi integer := extract(minute FROM d);
  ss integer := floor(extract(second FROM d));
  wd integer := extract(dow FROM d)::integer + 1;
  out text COLLATE "C" := '';
  i integer := 1;
  n integer := char_length(src);
  c text COLLATE "C";
  run integer;
  e integer;
  h integer;
  last_hour boolean := false;
  ampm boolean;
BEGIN
  IF d IS NULL THEN RETURN NULL; END IF;
  IF f IN ('general date', '', 'c') THEN
    out := jet.two(dd) || '.' || jet.two(mo) || '.' || yy;
    IF hh <> 0 OR mi <> 0 OR ss <> 0 THEN out := out || ' ' || jet.two(hh) || ':' || jet.two(mi) || ':' || jet.two(ss); END IF;
    RETURN out;
  END IF;
  IF f = 'long date' THEN RETURN dd || ' ' || months[mo] || ' ' || yy; END IF;
  IF f = 'medium date' THEN RETURN jet.two(dd) || '-' || left(months[mo], 3) || '-' || jet.two(yy % 100); END IF;
  IF f = 'short date' THEN RETURN jet.two(dd) || '.' || jet.two(mo) || '.' || yy; END IF;
  IF f = 'long time' THEN RETURN jet.two(hh) || ':' || jet.two(mi) || ':' || jet.two(ss); END IF;
  IF f = 'medium time' THEN
    RETURN jet.two(CASE WHEN hh % 12 = 0 THEN 12 ELSE hh % 12 END) || ':' || jet.two(mi) || ' ' ||
           CASE WHEN hh < 12 THEN 'AM' ELSE 'PM' END;
  END IF;
  IF f = 'short time' THEN RETURN jet.two(hh) || ':' || jet.two(mi); END IF;
  ampm := strpos(f, 'am/pm') > 0;
  WHILE i <= n LOOP
    c := lower(substr(src, i, 1));
    run := 1;
    WHILE i + run <= n AND lower(substr(src, i + run, 1)) = c LOOP run := run + 1; END LOOP;
    IF c = '"' THEN
      e := strpos(substr(src, i + 1), '"');
      IF e = 0 THEN
        out := out || substr(src, i + 1);
        i := n + 1;
      ELSE
        out := out || substr(src, i + 1, e - 1);
        i := i + e + 1;
      END IF;
      CONTINUE;
    END IF;
    IF c = '\' AND i < n THEN
      out := out || substr(src, i + 1, 1);
      i := i + 2;
      CONTINUE;
    END IF;
    IF substr(f, i, 5) = 'am/pm' THEN
      out := out || CASE WHEN hh < 12 THEN 'AM' ELSE 'PM' END;
      i := i + 5;
      CONTINUE;
    END IF;
    IF c = 'd' THEN
      out := out || CASE run WHEN 1 THEN dd::text WHEN 2 THEN jet.two(dd) WHEN 3 THEN left(days[wd], 3) ELSE days[wd] END;
    ELSIF c = 'm' THEN
      IF last_hour AND run <= 2 THEN
        out := out || CASE WHEN run = 1 THEN mi::text ELSE jet.two(mi) END;
      ELSE
        out := out || CASE run WHEN 1 THEN mo::text WHEN 2 THEN jet.two(mo) WHEN 3 THEN left(months[mo], 3) ELSE months[mo] END;
      END IF;
    ELSIF c = 'y' THEN
      out := out || CASE WHEN run >= 4 THEN yy::text WHEN run >= 2 THEN jet.two(yy % 100)
                         ELSE extract(doy FROM d)::integer::text END;
    ELSIF c = 'h' THEN
      h := CASE WHEN ampm THEN CASE WHEN hh % 12 = 0 THEN 12 ELSE hh % 12 END ELSE hh END;
      out := out || CASE WHEN run >= 2 THEN jet.two(h) ELSE h::text END;
    ELSIF c = 'n' THEN
      out := out || CASE WHEN run >= 2 THEN jet.two(mi) ELSE mi::text END;
    ELSIF c = 's' THEN
      out := out || CASE WHEN run >= 2 THEN jet.two(ss) ELSE ss::text END;
    ELSIF c = 'q' THEN
      out := out || ((mo - 1) / 3 + 1)::text;
    ELSIF c = 'w' THEN
      out := out || CASE WHEN run >= 2 THEN jet.datepart('ww', d, 1)::text ELSE wd::text END;
    ELSE
      out := out || substr(src, i, run);
    END IF;
    IF c <> ' ' AND c <> ':' THEN last_hour := c = 'h'; END IF;
    i := i + run;
  END LOOP;
  RETURN out;
END $$;

CREATE OR REPLACE FUNCTION jet.format_sections(fmt text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  src text COLLATE "C" := coalesce(fmt, '');
  out text[] := ARRAY[''];
  quoted boolean := false;
  i integer := 1;
  n integer := char_length(src);
  c text COLLATE "C";
BEGIN
  WHILE i <= n LOOP
    c := substr(src, i, 1);
    IF c = '"' THEN quoted := NOT quoted; END IF;
    IF c = '\' AND i < n THEN
      out[cardinality(out)] := out[cardinality(out)] || c || substr(src, i + 1, 1);
      i := i + 2;
      CONTINUE;
    END IF;
    IF c = ';' AND NOT quoted THEN
      out := out || ''::text;
    ELSE
      out[cardinality(out)] := out[cardinality(out)] || c;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN out;
END $$;

CREATE OR REPLACE FUNCTION jet.format_section(v double precision, sec text, with_sign boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  s text COLLATE "C" := coalesce(sec, '');
  prefix text COLLATE "C" := '';
  suffix text COLLATE "C" := '';
  int_pat text COLLATE "C" := '';
  frac_pat text COLLATE "C" := '';
  exp_pat text COLLATE "C" := '';
  thousands boolean := false;
  percent boolean := false;
  in_frac boolean := false;
  in_exp boolean := false;
  seen boolean := false;
  exp_sign integer := 0;
  i integer := 1;
  n integer := char_length(s);
  c text COLLATE "C";
  lit text COLLATE "C";
  e integer;
  a double precision;
  negative boolean;
  exponent text COLLATE "C" := '';
  ex integer;
  min_exp integer;
  digits text COLLATE "C";
  num text COLLATE "C";
  ip text COLLATE "C";
  fp text COLLATE "C";
  required integer := 0;
  min_int integer;
  g text COLLATE "C";
  cnt integer := 0;
  k integer;
  outv text COLLATE "C";
BEGIN
  WHILE i <= n LOOP
    c := substr(s, i, 1);
    IF c = '"' THEN
      e := strpos(substr(s, i + 1), '"');
      IF e = 0 THEN
        lit := substr(s, i + 1);
        i := n;
      ELSE
        lit := substr(s, i + 1, e - 1);
        i := i + e;
      END IF;
    ELSIF c = '\' AND i < n THEN
      i := i + 1;
      lit := substr(s, i, 1);
    ELSIF c = '0' OR c = '#' THEN
      seen := true;
      IF in_exp THEN exp_pat := exp_pat || c; ELSIF in_frac THEN frac_pat := frac_pat || c; ELSE int_pat := int_pat || c; END IF;
      i := i + 1;
      CONTINUE;
    ELSIF c = '.' AND NOT in_exp THEN
      in_frac := true;
      seen := true;
      i := i + 1;
      CONTINUE;
    ELSIF c = ',' AND NOT in_frac AND NOT in_exp THEN
      thousands := true;
      i := i + 1;
      CONTINUE;
    ELSIF (c = 'E' OR c = 'e') AND i < n AND substr(s, i + 1, 1) IN ('+', '-') THEN
      in_exp := true;
      exp_sign := CASE WHEN substr(s, i + 1, 1) = '+' THEN 1 ELSE -1 END;
      i := i + 2;
      CONTINUE;
    ELSIF c = '%' THEN
      percent := true;
      lit := '%';
    ELSE
      lit := c;
    END IF;
    IF NOT seen THEN prefix := prefix || lit; ELSE suffix := suffix || lit; END IF;
    i := i + 1;
  END LOOP;
  IF percent THEN v := v * 100; END IF;
  negative := v < 0;
  a := abs(v);
  IF in_exp THEN
    ex := CASE WHEN a = 0 THEN 0 ELSE floor(log(a))::integer END;
    ex := ex - (greatest(1, char_length(int_pat)) - 1);
    a := a / 10.0::double precision ^ ex;
    min_exp := char_length(exp_pat) - char_length(replace(exp_pat, '0', ''));
    digits := lpad(abs(ex)::text, min_exp, '0');
    exponent := 'E' || CASE WHEN ex < 0 THEN '-' WHEN exp_sign > 0 THEN '+' ELSE '' END || digits;
  END IF;
  -- Half to even at the places shown.
  num := round((round(a * 10.0::double precision ^ least(char_length(frac_pat), 15)) /
                10.0::double precision ^ least(char_length(frac_pat), 15))::numeric, char_length(frac_pat))::text;
  ip := split_part(num, '.', 1);
  fp := CASE WHEN strpos(num, '.') > 0 THEN split_part(num, '.', 2) ELSE '' END;
  FOR k IN 1..char_length(frac_pat) LOOP
    IF substr(frac_pat, k, 1) = '0' THEN required := k; END IF;
  END LOOP;
  WHILE char_length(fp) > required AND right(fp, 1) = '0' LOOP fp := left(fp, -1); END LOOP;
  min_int := char_length(int_pat) - char_length(replace(int_pat, '0', ''));
  IF ip = '0' AND min_int = 0 THEN ip := ''; END IF;
  WHILE char_length(ip) < min_int LOOP ip := '0' || ip; END LOOP;
  IF thousands AND char_length(ip) > 3 THEN
    g := '';
    FOR k IN REVERSE char_length(ip)..1 LOOP
      g := substr(ip, k, 1) || g;
      cnt := cnt + 1;
      IF cnt % 3 = 0 AND k > 1 THEN g := ',' || g; END IF;
    END LOOP;
    ip := g;
  END IF;
  outv := ip;
  IF in_frac AND (fp <> '' OR required > 0) THEN
    outv := outv || '.' || fp;
  ELSIF in_frac AND frac_pat = '' THEN
    outv := outv || '.';
  END IF;
  RETURN CASE WHEN with_sign AND negative AND outv ~ '[1-9]' THEN '-' ELSE '' END || prefix || outv || exponent || suffix;
END $$;

CREATE OR REPLACE FUNCTION jet.format_number(v double precision, fmt text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  f text COLLATE "C" := lower(coalesce(fmt, '') COLLATE jet.fold);
  sec text[];
BEGIN
  IF f IN ('general number', '') THEN RETURN jet.cstr(v); END IF;
  IF f = 'fixed' THEN RETURN jet.format_section(v, '0.00', true); END IF;
  IF f IN ('standard', 'currency') THEN RETURN jet.format_section(v, '#,##0.00', true); END IF;
  IF f = 'percent' THEN RETURN jet.format_section(v, '0.00%', true); END IF;
  IF f = 'scientific' THEN RETURN jet.format_section(v, '0.00E+00', true); END IF;
  IF f = 'yes/no' THEN RETURN CASE WHEN v <> 0 THEN 'Yes' ELSE 'No' END; END IF;
  IF f = 'true/false' THEN RETURN CASE WHEN v <> 0 THEN 'True' ELSE 'False' END; END IF;
  IF f = 'on/off' THEN RETURN CASE WHEN v <> 0 THEN 'On' ELSE 'Off' END; END IF;
  sec := jet.format_sections(fmt);
  IF v < 0 AND cardinality(sec) >= 2 AND sec[2] <> '' THEN RETURN jet.format_section(-v, sec[2], false); END IF;
  IF v = 0 AND cardinality(sec) >= 3 AND sec[3] <> '' THEN RETURN jet.format_section(v, sec[3], false); END IF;
  RETURN jet.format_section(v, sec[1], true);
END $$;

-- Whether a format shows a date (else a number).
CREATE OR REPLACE FUNCTION jet.is_date_format(fmt text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  f text COLLATE "C" := lower(coalesce(fmt, '') COLLATE jet.fold);
  quoted boolean := false;
  c text COLLATE "C";
BEGIN
  IF f IN ('general number', 'currency', 'fixed', 'standard', 'percent', 'scientific', 'yes/no', 'true/false', 'on/off') THEN
    RETURN false;
  END IF;
  IF strpos(f, 'date') > 0 OR strpos(f, 'time') > 0 THEN RETURN true; END IF;
  FOR k IN 1..char_length(f) LOOP
    c := substr(f, k, 1);
    IF c = '"' THEN quoted := NOT quoted; END IF;
    CONTINUE WHEN quoted;
    IF c IN ('0', '#') THEN RETURN false; END IF;
    IF c IN ('d', 'm', 'y', 'h', 'n', 's', 'q', 'w') THEN RETURN true; END IF;
  END LOOP;
  RETURN false;
END $$;

CREATE OR REPLACE FUNCTION jet.format_null(fmt text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN cardinality(jet.format_sections(fmt)) >= 4 THEN jet.format_section(0, (jet.format_sections(fmt))[4], false)
               ELSE '' END $$;
CREATE OR REPLACE FUNCTION jet.format(v double precision, fmt text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN v IS NULL THEN jet.format_null(fmt)
               WHEN jet.is_date_format(fmt) AND v BETWEEN -657434 AND 2958465 THEN jet.format_date(jet.cdate(v), fmt)
               ELSE jet.format_number(v, fmt) END $$;
CREATE OR REPLACE FUNCTION jet.format(d timestamp, fmt text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN d IS NULL THEN jet.format_null(fmt) ELSE jet.format_date(d, fmt) END $$;
CREATE OR REPLACE FUNCTION jet.format(s text, fmt text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF s IS NULL THEN RETURN jet.format_null(fmt); END IF;
  IF btrim(s COLLATE "C") ~ '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$' THEN RETURN jet.format(jet.num(s), fmt); END IF;
  BEGIN
    RETURN jet.format_date(jet.cdate(s), fmt);
  EXCEPTION WHEN OTHERS THEN
    NULL;
  END;
  -- Text with a text format: > upper, < lower.
  IF fmt = '>' THEN RETURN upper(s COLLATE jet.fold); END IF;
  IF fmt = '<' THEN RETURN lower(s COLLATE jet.fold); END IF;
  RETURN s;
END $$;
CREATE OR REPLACE FUNCTION jet.format(v double precision) RETURNS text LANGUAGE sql STABLE AS $$ SELECT jet.format(v, '') $$;
CREATE OR REPLACE FUNCTION jet.format(d timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT jet.format(d, '') $$;
CREATE OR REPLACE FUNCTION jet.format(s text) RETURNS text LANGUAGE sql STABLE AS $$ SELECT jet.format(s, '') $$;

-- A COUNTER column's numbering follows the largest value of the column (trigger of each table with
-- one; the column's name is its argument).
CREATE OR REPLACE FUNCTION jet.counter_follow() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  seq text := pg_get_serial_sequence(quote_ident(TG_TABLE_SCHEMA) || '.' || quote_ident(TG_TABLE_NAME), TG_ARGV[0]);
  top bigint;
  cur bigint;
BEGIN
  IF seq IS NULL THEN RETURN NULL; END IF;
  EXECUTE format('SELECT max(%I) FROM %I.%I', TG_ARGV[0], TG_TABLE_SCHEMA, TG_TABLE_NAME) INTO top;
  EXECUTE format('SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %s', seq) INTO cur;
  IF top IS NOT NULL AND top > cur THEN PERFORM setval(seq, top); END IF;
  RETURN NULL;
END $$;

-- ALTER TABLE ... DROP CONSTRAINT: a key, or an index made by CREATE INDEX, of that stored name in
-- any case (Access keeps both as the table's indexes).
CREATE OR REPLACE PROCEDURE jet.drop_key(tab text, key text) LANGUAGE plpgsql AS $$
DECLARE
  rel oid;
  found text;
BEGIN
  SELECT c.oid INTO rel FROM pg_catalog.pg_class c WHERE c.relnamespace = current_schema()::regnamespace
    AND lower(c.relname) = lower(tab) AND c.relkind IN ('r', 'p') ORDER BY c.relname = tab DESC LIMIT 1;
  IF rel IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = '42P01', MESSAGE = format('relation "%s" does not exist', tab);
  END IF;
  SELECT k.conname INTO found FROM pg_catalog.pg_constraint k WHERE k.conrelid = rel
    AND lower(k.conname) = lower(key) ORDER BY k.conname = key DESC LIMIT 1;
  IF found IS NOT NULL THEN
    EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', rel::regclass, found);
    RETURN;
  END IF;
  SELECT c.relname INTO found FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid
    WHERE i.indrelid = rel AND lower(c.relname) = lower(key) ORDER BY c.relname = key DESC LIMIT 1;
  IF found IS NOT NULL THEN
    EXECUTE format('DROP INDEX %I.%I', current_schema(), found);
    RETURN;
  END IF;
  RAISE EXCEPTION USING ERRCODE = '42704',
    MESSAGE = format('constraint "%s" of relation "%s" does not exist', key, tab);
END $$;

-- Dates and times.
CREATE OR REPLACE FUNCTION jet.now() RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT date_trunc('second', localtimestamp) $$;
CREATE OR REPLACE FUNCTION jet.date() RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT date_trunc('day', localtimestamp) $$;
CREATE OR REPLACE FUNCTION jet.time() RETURNS timestamp LANGUAGE sql STABLE AS
$$ SELECT timestamp '1899-12-30' + (date_trunc('second', localtimestamp) - date_trunc('day', localtimestamp)) $$;
CREATE OR REPLACE FUNCTION jet.datevalue(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT date_trunc('day', d) $$;
CREATE OR REPLACE FUNCTION jet.datevalue(s text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT date_trunc('day', jet.cdate(s)) $$;
CREATE OR REPLACE FUNCTION jet.timevalue(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT timestamp '1899-12-30' + (d - date_trunc('day', d)) $$;
CREATE OR REPLACE FUNCTION jet.timevalue(s text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.timevalue(jet.cdate(s)) $$;
CREATE OR REPLACE FUNCTION jet.dateserial(y double precision, m double precision, d double precision) RETURNS timestamp
LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN greatest(abs(y), abs(m), abs(d)) >= 2147483647
               THEN jet.raise('Invalid procedure call or argument', NULL::timestamp) ELSE make_timestamp(CASE WHEN round(y) BETWEEN 0 AND 29 THEN 2000 + round(y)::integer
                              WHEN round(y) BETWEEN 30 AND 99 THEN 1900 + round(y)::integer ELSE round(y)::integer END, 1, 1, 0, 0, 0)
          + make_interval(months => round(m)::integer - 1) + make_interval(days => round(d)::integer - 1) END $$;
CREATE OR REPLACE FUNCTION jet.timeserial(h double precision, m double precision, s double precision) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT timestamp '1899-12-30' + make_interval(hours => round(h)::integer, mins => round(m)::integer, secs => round(s)) $$;

-- The day of the week counted from the given first day (1 = Sunday).
CREATE OR REPLACE FUNCTION jet.weekday(d timestamp, first double precision) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN round(first) BETWEEN 1 AND 7
               THEN ((extract(dow FROM d)::integer + 1 - round(first)::integer + 7) % 7) + 1
               ELSE jet.raise('Invalid procedure call or argument', NULL::integer) END $$;
CREATE OR REPLACE FUNCTION jet.weekday(d timestamp) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT jet.weekday(d, 1) $$;
CREATE OR REPLACE FUNCTION jet.weekday(s text, first double precision) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.weekday(jet.cdate(s), first) $$;
CREATE OR REPLACE FUNCTION jet.weekday(s text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT jet.weekday(jet.cdate(s), 1) $$;
-- The first day of the week that holds d.
CREATE OR REPLACE FUNCTION jet.weekstart(d timestamp, first double precision) RETURNS date LANGUAGE sql STABLE STRICT AS
$$ SELECT d::date - (jet.weekday(d, first) - 1) $$;

CREATE OR REPLACE FUNCTION jet.interval_name(iv text) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN lower(btrim(iv)) IN ('yyyy', 'q', 'm', 'y', 'd', 'w', 'ww', 'h', 'n', 's') THEN lower(btrim(iv))
               ELSE jet.raise('Invalid procedure call or argument', NULL::text) END $$;

CREATE OR REPLACE FUNCTION jet.dateadd(iv text, n double precision, d timestamp) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE WHEN abs(n) >= 2147483647 / 12 THEN jet.raise('Invalid procedure call or argument', NULL::timestamp)
          ELSE CASE jet.interval_name(iv)
            WHEN 'yyyy' THEN d + make_interval(months => 12 * trunc(n)::integer)
            WHEN 'q' THEN d + make_interval(months => 3 * trunc(n)::integer)
            WHEN 'm' THEN d + make_interval(months => trunc(n)::integer)
            WHEN 'ww' THEN d + make_interval(days => 7 * trunc(n)::integer)
            WHEN 'h' THEN d + make_interval(hours => trunc(n)::integer)
            WHEN 'n' THEN d + make_interval(mins => trunc(n)::integer)
            WHEN 's' THEN d + make_interval(secs => trunc(n))
            ELSE d + make_interval(days => trunc(n)::integer) END END $$;
CREATE OR REPLACE FUNCTION jet.dateadd(iv text, n double precision, s text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.dateadd(iv, n, jet.cdate(s)) $$;

-- Counts the boundaries of the interval between two dates, as Access does.
CREATE OR REPLACE FUNCTION jet.datediff(iv text, a timestamp, b timestamp, first double precision) RETURNS bigint
LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE jet.interval_name(iv)
            WHEN 'yyyy' THEN extract(year FROM b) - extract(year FROM a)
            WHEN 'q' THEN (extract(year FROM b) * 4 + extract(quarter FROM b)) - (extract(year FROM a) * 4 + extract(quarter FROM a))
            WHEN 'm' THEN (extract(year FROM b) * 12 + extract(month FROM b)) - (extract(year FROM a) * 12 + extract(month FROM a))
            WHEN 'w' THEN (b::date - a::date) / 7
            WHEN 'ww' THEN (jet.weekstart(b, first) - jet.weekstart(a, first)) / 7
            WHEN 'h' THEN extract(epoch FROM date_trunc('hour', b) - date_trunc('hour', a)) / 3600
            WHEN 'n' THEN extract(epoch FROM date_trunc('minute', b) - date_trunc('minute', a)) / 60
            WHEN 's' THEN extract(epoch FROM date_trunc('second', b) - date_trunc('second', a))
            ELSE b::date - a::date END::bigint $$;
CREATE OR REPLACE FUNCTION jet.datediff(iv text, a timestamp, b timestamp) RETURNS bigint LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.datediff(iv, a, b, 1) $$;
CREATE OR REPLACE FUNCTION jet.datediff(iv text, a text, b text) RETURNS bigint LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.datediff(iv, jet.cdate(a), jet.cdate(b), 1) $$;
CREATE OR REPLACE FUNCTION jet.datediff(iv text, a text, b text, first double precision) RETURNS bigint LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.datediff(iv, jet.cdate(a), jet.cdate(b), first) $$;

CREATE OR REPLACE FUNCTION jet.datepart(iv text, d timestamp, first double precision) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT CASE jet.interval_name(iv)
            WHEN 'yyyy' THEN extract(year FROM d)
            WHEN 'q' THEN extract(quarter FROM d)
            WHEN 'm' THEN extract(month FROM d)
            WHEN 'y' THEN extract(doy FROM d)
            WHEN 'd' THEN extract(day FROM d)
            WHEN 'w' THEN jet.weekday(d, first)
            WHEN 'ww' THEN (jet.weekstart(d, first) - jet.weekstart(date_trunc('year', d), first)) / 7 + 1
            WHEN 'h' THEN extract(hour FROM d)
            WHEN 'n' THEN extract(minute FROM d)
            ELSE floor(extract(second FROM d)) END::integer $$;
CREATE OR REPLACE FUNCTION jet.datepart(iv text, d timestamp) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.datepart(iv, d, 1) $$;
CREATE OR REPLACE FUNCTION jet.datepart(iv text, s text) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.datepart(iv, jet.cdate(s), 1) $$;
CREATE OR REPLACE FUNCTION jet.datepart(iv text, s text, first double precision) RETURNS integer LANGUAGE sql STABLE STRICT AS
$$ SELECT jet.datepart(iv, jet.cdate(s), first) $$;
)SQL";

// Parts of a date: of a date, of a text that reads as one, of a number of days.
const char* const kDateParts[][2] = {{"year", "year"},     {"month", "month"},   {"day", "day"},
                                     {"hour", "hour"},     {"minute", "minute"}, {"second", "second"}};

// Number functions that keep the type of their argument.
const char* const kNumberFunctions = R"SQL(
CREATE OR REPLACE FUNCTION jet.abs(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT abs(n) $$;
CREATE OR REPLACE FUNCTION jet.sgn(n @T@) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT sign(n)::integer $$;
CREATE OR REPLACE FUNCTION jet.int(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT floor(n)::@T@ $$;
CREATE OR REPLACE FUNCTION jet.fix(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT trunc(n)::@T@ $$;
CREATE OR REPLACE FUNCTION jet.round(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT round(n::double precision)::@T@ $$;
CREATE OR REPLACE FUNCTION jet.round(n @T@, places double precision) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT (round(n::double precision * 10 ^ round(places)) / 10 ^ round(places))::@T@ $$;
)SQL";

// Operators between two numbers of one type keep that type.
const char* const kNumberOperators = R"SQL(
CREATE OR REPLACE FUNCTION jet.add(a @T@, b @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION jet.sub(a @T@, b @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a - b $$;
)SQL";

// One row of the name table: PgJetFunction searches the first name and hands out the second. Both
// point to string literals, which live as long as the program, so the pointer it returns needs
// neither a copy nor a release. Several rows may lead to one function, as FIRST and JET_FIRST both
// lead to first. A name on the left should stand only once, because the search stops at the first
// row that matches.
struct Mapped {
  // Compared exactly with the caller's name after PgJetFunction has dropped a final '$' and raised
  // a-z to upper case. "Left$" arrives as LEFT and matches its row, while an entry written "Left"
  // could never match anything. An entry therefore has its ASCII letters in upper case and leaves
  // out the '$'.
  const char* access;
  // The function's name without the "jet." prefix, in lower case as the CREATE statements write
  // it. PgJetArity keys its map by the same spelling, so this name can be passed to it unchanged.
  // The compiler does not check that the function exists: a new row needs its CREATE statement in
  // the text JetSchemaSql builds, otherwise PgJetArity reports the name as unknown and a server
  // has nothing to call.
  const char* jet;
};

// Access names (upper case) and internal operator names of the translation, with their functions.
const Mapped kFunctions[] = {
    {"ABS", "abs"},         {"ASC", "asc"},         {"ASCW", "ascw"},           {"CBOOL", "cbool"},
    {"CBYTE", "cbyte"},     {"CDATE", "cdate"},     {"CDBL", "cdbl"},           {"CHR", "chr"},
    {"CHRW", "chrw"},       {"CINT", "cint"},       {"CLNG", "clng"},           {"CSNG", "csng"},
    {"CSTR", "cstr"},       {"CVDATE", "cvdate"},   {"DATE", "date"},           {"DATEADD", "dateadd"},
    {"DATEDIFF", "datediff"}, {"DATEPART", "datepart"}, {"DATESERIAL", "dateserial"}, {"DATEVALUE", "datevalue"},
    {"DAY", "day"},         {"EXP", "exp"},         {"FIX", "fix"},             {"HOUR", "hour"},
    {"INSTR", "instr"},     {"INT", "int"},         {"LCASE", "lcase"},         {"LEFT", "left"},
    {"LEN", "len"},         {"LOG", "log"},         {"LTRIM", "ltrim"},         {"MID", "mid"},
    {"MINUTE", "minute"},   {"MONTH", "month"},     {"NOW", "now"},             {"NZ", "nz"},
    {"REPLACE", "replace"}, {"RIGHT", "right"},     {"ROUND", "round"},         {"RTRIM", "rtrim"},
    {"SECOND", "second"},   {"SGN", "sgn"},         {"SPACE", "space"},         {"SQR", "sqr"},
    {"STR", "str"},         {"STRING", "string"},   {"TIME", "time"},           {"TIMESERIAL", "timeserial"},
    {"TIMEVALUE", "timevalue"}, {"TRIM", "trim"},   {"UCASE", "ucase"},         {"VAL", "val"},
    {"WEEKDAY", "weekday"}, {"YEAR", "year"},
    {"JET_ADD", "add"},     {"JET_SUB", "sub"},     {"JET_POW", "pow"},         {"JET_IDIV", "idiv"},
    {"JET_MOD", "mod"},     {"JET_EQV", "eqv"},     {"JET_XOR", "xor"},         {"JET_IMP", "imp"},
    {"JET_CAT", "cat"},     {"JET_LIKE", "like"},   {"JET_TRUTH", "truth"},
    {"FIRST", "first"},     {"LAST", "last"},       {"JET_FIRST", "first"},     {"JET_LAST", "last"},
    {"FORMAT", "format"},
};

}  // namespace

// Builds the whole script for the schema in a fixed order: the head, the date parts, the number
// functions for each type, then adding and subtracting. It takes no input and keeps no state, so
// each call builds the same text again. PgJetArity reads its argument counts from this very text,
// so a change here alters both what the script creates and what PgJetArity answers. The functions
// are made with CREATE OR REPLACE, which lets the script run over a schema that already has them.
std::string JetSchemaSql() {
  // The head comes first because it creates the schema the later statements write into. Its STRICT
  // functions give Null for a Null argument without running their body; those that must see a
  // Null, such as jet.nz, jet.cat and jet.instr, are not marked so. In sql bodies errors go
  // through jet.raise, whose second argument is only a typed Null that gives the CASE branch its
  // type. For example jet.cint(2.5) rounds to 2, which fits, while jet.cint(32768) is above 32767
  // and raises 'Overflow'.
  std::string sql = kHead;
  // Each name gets three overloads. The timestamp one does the work; the text and number ones turn
  // their argument into a timestamp with jet.cdate and call the same name again. As jet.cdate
  // returns a timestamp, that inner call picks the timestamp overload and does not come back to
  // its caller. All three are STRICT, so a Null date has Null parts and never reaches the
  // conversion.
  for (const auto& p : kDateParts) {
    // The first entry becomes the function's name, the second the field given to extract. The two
    // are equal in the present rows, but only the second has to be a field PostgreSQL knows. Both
    // are pasted into the SQL without quoting, so they have to stay plain lower-case words;
    // PgJetArity also looks the function up under the first one in lower case.
    std::string f = p[0], part = p[1];
    // The floor matters for the seconds, which extract returns with their fraction. At 10:20:59.7
    // it gives 59.7, and the cast alone would round that to 60, which is no second of a minute;
    // with floor the result is 59. The other fields come out of extract as whole numbers, so the
    // same statement serves them unchanged.
    sql += "CREATE OR REPLACE FUNCTION jet." + f +
           "(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT floor(extract(" + part +
           " FROM d))::integer $$;\n";
    // A quoted literal without a type lands here too, because PostgreSQL prefers a string type
    // when several overloads could take it. jet.cdate tries the year-first form, then
    // day.month.year, then month/day/year. So '5.3.30' is 5 March, and jet.year4 makes its year
    // 1930, while a year of 29 would give 2029. A time alone falls on 1899-12-30: jet.hour('2:15
    // PM') is 2 % 12 + 12 = 14. A text that fits no form raises 'Type mismatch'. The function is
    // STABLE because that is what jet.cdate(text) is declared to be.
    sql += "CREATE OR REPLACE FUNCTION jet." + f + "(s text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT jet." +
           f + "(jet.cdate(s)) $$;\n";
    // Whole-number arguments reach this overload as well, since PostgreSQL converts them to double
    // precision by itself but not to text or timestamp. jet.cdate splits the number: 1.75 is one
    // day after 1899-12-30 plus 0.75 of a day, so 1899-12-31 18:00, and jet.hour gives 18. Before
    // day 0 the fraction still counts forward: -1.5 is noon of 1899-12-29, and jet.day gives 29.
    // Numbers below -657434, or from 2958466 on, raise 'Type mismatch'.
    sql += "CREATE OR REPLACE FUNCTION jet." + f +
           "(n double precision) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT jet." + f +
           "(jet.cdate(n)) $$;\n";
  }
  // Six statements for five types make 30 functions; double precision has its own set after them.
  // A Yes/No or Byte column uses the smallint versions, because PostgreSQL treats a domain as its
  // base type when it chooses an overload. Rounding goes through double precision since numeric's
  // own round takes halves away from zero: 2.5 would give 3, here it gives 2. With places, 0.125
  // to 2 places is 12.5, rounded to 12, then 0.12. On negatives jet.int and jet.fix part: -2.5
  // gives -3 by floor and -2 by trunc.
  sql += ForNumbers(kNumberFunctions, {"smallint", "integer", "bigint", "real", "numeric"});
  // double precision: its own rounding is already half to even.
  sql += ForNumbers(R"SQL(
CREATE OR REPLACE FUNCTION jet.abs(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT abs(n) $$;
CREATE OR REPLACE FUNCTION jet.sgn(n @T@) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT sign(n)::integer $$;
CREATE OR REPLACE FUNCTION jet.int(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT floor(n) $$;
CREATE OR REPLACE FUNCTION jet.fix(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT trunc(n) $$;
CREATE OR REPLACE FUNCTION jet.round(n @T@) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT round(n) $$;
CREATE OR REPLACE FUNCTION jet.round(n @T@, places double precision) RETURNS @T@ LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT round(n * 10 ^ round(places)) / 10 ^ round(places) $$;
)SQL",
                    {"double precision"});
  // These stand beside the head's jet.add and jet.sub for texts and dates, so the argument types
  // alone choose the meaning: 1 and 2 add to 3, while '1' and '2' join to '12'. An integer with a
  // bigint meets in the bigint version. Two real values use the double precision one, as there is
  // none for real and PostgreSQL widens them by itself. Keeping the type means that a sum too
  // large for it is an error: 2147483647 plus 1 as integers fails and does not widen to bigint.
  sql += ForNumbers(kNumberOperators, {"integer", "bigint", "double precision", "numeric"});
  // Two small whole numbers (Yes/No, Byte, Integer) add as whole numbers.
  sql += R"SQL(
CREATE OR REPLACE FUNCTION jet.add(a smallint, b smallint) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION jet.sub(a smallint, b smallint) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a - b $$;
)SQL";
  // Replacing has limits to remember when a function changes. CREATE OR REPLACE cannot give an
  // existing function another result type or rename its parameters; PostgreSQL refuses and the old
  // one would have to be dropped first. With other argument types it replaces nothing but adds an
  // overload beside the old one, which can make calls ambiguous. The script also neither opens nor
  // commits a transaction, and it creates the table jet.version without putting a row into it;
  // both are left to whoever runs it.
  return sql;
}

// Gives two answers: the result says whether the schema has a function of this name, takesCount
// whether one of its overloads has exactly that many arguments. The name is given without "jet."
// and in any ASCII case. For "instr", the counts 2, 3 and 4 are accepted and 1 is not. Argument
// types play no part, so a positive answer does not promise that PostgreSQL finds a matching
// overload. Names outside the table kFunctions are known here too, such as the helper "raise",
// because the counts come from the SQL text and not from that table.
bool PgJetArity(std::string_view jetName, int count, bool& takesCount) {
  // The argument counts of the schema's functions, read from the statements that make them.
  static const std::map<std::string, std::set<int>> arities = [] {
    // Built on the first call only and then kept, so later calls cost a lookup and not another
    // scan of the script. C++ makes threads that arrive during this first build wait until it is
    // finished. The key is the function's bare name, the value the set of its argument counts, for
    // example 1 and 2 for "round".
    std::map<std::string, std::set<int>> out;
    // The scan works on the finished script and not on the separate templates, so it also sees
    // functions that exist only after filling, such as jet.abs, and those put together from
    // kDateParts, such as jet.year. The counts therefore follow the statements without a second
    // list to keep in step. The text is needed only during the scan and is freed when the build
    // ends.
    const std::string sql = JetSchemaSql();
    // Each text ends right where the name begins, so its length leads to the name. The match is
    // exact: a CREATE statement with lower-case keywords, or with two blanks before "jet.", would
    // be passed over and its function reported as unknown. Calls inside the bodies, such as
    // jet.cdate(s), do not have the keyword before them and are not counted. Aggregates need their
    // own entry, or "first" and "last" would be missing.
    for (const char* kind : {"FUNCTION jet.", "AGGREGATE jet.", "PROCEDURE jet."}) {
      // The next search starts one character after the last hit, which is enough to leave that hit
      // behind and cannot skip a following statement. Each kind runs through the whole script from
      // the beginning, so the order in which functions, aggregates and the procedure stand in it
      // does not matter.
      for (size_t p = sql.find(kind); p != std::string::npos; p = sql.find(kind, p + 1)) {
        // The three positions build on each other from left to right. In "FUNCTION jet.mid(s text,
        // i double precision)" name points at the m, open at the parenthesis after "mid", and
        // close at the first closing one after that. If open is not found, the search for close
        // starts at npos and finds nothing either, so the check that follows sees both cases.
        size_t name = p + std::strlen(kind), open = sql.find('(', name), close = sql.find(')', open);
        // Without both parentheses there is no argument list to cut out, and the lengths computed
        // below would be meaningless. No later hit of this kind could be complete either, so its
        // scan ends here; the break leaves only the inner loop, and the remaining kinds are still
        // read.
        if (open == std::string::npos || close == std::string::npos) break;
        // Takes what lies strictly between the parentheses, hence + 1 and - 1. For jet.now() the
        // two are neighbours, the length is 0 and the text is empty, which the next step has to
        // tell apart from a single argument.
        std::string args = sql.substr(open + 1, close - open - 1);
        // Commas separate arguments, so a list has one argument more than it has commas, unless it
        // is empty. Starting at 0 for a list that holds nothing, or only blanks and line breaks,
        // keeps jet.now() at 0; starting at 1 otherwise gives jet.len(s text) its 1.
        int n = args.find_first_not_of(" \n") == std::string::npos ? 0 : 1;
        // A comparison adds 1 for a comma and 0 for any other character: "s text, f text, w text"
        // starts at 1, meets two commas and ends at 3. This counts arguments correctly only while
        // no comma stands inside one of them, for example in a default value. An argument with a
        // default would also be counted as required, as only the full list is recorded.
        for (char c : args) n += c == ',';
        // Overloads share one entry, and the set keeps each count once. The three versions of
        // jet.year all insert 1 and leave a single 1, while the versions of jet.weekday leave 1
        // and 2. The name is stored as the script spells it, so a CREATE statement with upper-case
        // letters would make a key that the lowered name below can never equal.
        out[sql.substr(name, open - name)].insert(n);
      }
    }
    // After this the map is only read, through a const reference to its entries, so several
    // threads may look names up at the same time without a lock.
    return out;
  }();
  // The lookup needs a std::string, because the map compares only with its own key type, and the
  // lowering below needs characters it may change. A final '$' is not removed here, unlike in
  // PgJetFunction, so an Access name like LEFT$ has to go through that function first.
  std::string n(jetName);
  // Only the letters A to Z change, by the fixed ASCII distance of 32 ('A' is 65, 'a' is 97), so
  // the result does not depend on the program's locale. Bytes of other alphabets stay as they are;
  // the script's function names are plain ASCII, so such a name is just not found.
  for (char& c : n)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  // The whole name has to match, not a beginning of it: "date" finds jet.date and not jet.dateadd,
  // although both start alike. An empty name matches no key and counts as unknown.
  auto it = arities.find(n);
  // The test for end() has to come first, since an iterator at the end has no entry to read.
  // takesCount is written on every call, so the caller need not set it beforehand, and an unknown
  // name leaves it false. A negative count is never in a set and also gives false.
  takesCount = it != arities.end() && it->second.count(count);
  // Returned apart from takesCount so that the caller can tell a wrong number of arguments from a
  // name the schema does not have. "left" with 3 arguments returns true with takesCount false,
  // while an unknown name returns false with takesCount false.
  return it != arities.end();
}

// Turns a name from the translation into the name of the function in the schema: "Left$", "left"
// and "LEFT" all give "left", and the internal "JET_ADD" gives "add". The result has no "jet."
// before it and is a literal the caller must not free. Argument counts are not looked at here;
// PgJetArity accepts the returned name as it is and answers that. The caller has to test for null
// before using the result.
const char* PgJetFunction(std::string_view accessName) {
  // Works on its own copy, since the view's characters are not to be changed and need not end with
  // a zero.
  std::string n(accessName);
  // The test for an empty name protects back(), which must not be called on an empty string. Just
  // one '$' is removed: "MID$" becomes "MID", while "MID$$" keeps one and matches no row. It is
  // dropped from any name, so "ABS$" finds abs as well. A name that is only "$" becomes empty and
  // is not found.
  if (!n.empty() && n.back() == '$') n.pop_back();
  // Raises the letters to match the upper-case column of the table, the opposite direction from
  // PgJetArity, whose keys are lower case. Only a to z change, so a name with letters of another
  // alphabet passes through untouched and finds no row.
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  // The rows are tried in order and the first match wins, so they need no sorting, and a second
  // row with the same access name would never be reached. As n is a std::string, == compares the
  // characters and not the two addresses.
  for (const Mapped& m : kFunctions)
    if (n == m.access) return m.jet;
  // Null means only that the table has no such row, not that the schema lacks the function: "num"
  // and "raise" exist in the script but cannot be reached by name through here. Making a new
  // function available under an Access name therefore takes two steps, the CREATE statement and a
  // row in kFunctions.
  return nullptr;
}

}  // namespace ulmjet
