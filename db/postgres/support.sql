-- What a PostgreSQL database needs before the system schema: the case-insensitive text type
-- and the functions of the legacy dialects, so the statements the program sends (written for
-- the server by the dialect layer) keep their meaning. Run before db/schema.sql; it may run
-- again on a database that has it (everything is created or replaced).
--
-- Conventions
--   * Every text column is citext: texts compare, sort, group and match LIKE without regard
--     to case, as they do on the embedded database (COLLATE NOCASE). A nondeterministic ICU
--     collation would do the comparisons, but PostgreSQL 15 refuses LIKE on such columns, and
--     the legacy statements are full of LIKE.
--   * Dates stay ISO texts ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss"), as on the embedded database:
--     the domain datetime only names them.
--   * Functions giving texts give citext, so their results compare as the columns do.
--   * Functions are IMMUTABLE (or STABLE for the clock) SQL functions wherever they can be, so
--     the planner inlines them.

CREATE EXTENSION IF NOT EXISTS citext;

DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_type WHERE typname = 'datetime' AND typnamespace = 'public'::regnamespace) THEN
    CREATE DOMAIN public.datetime AS citext;
  END IF;
END $$;

CREATE OR REPLACE FUNCTION qerror(message text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '%', message;
END $$;

------------------------------------------------------------------------------------------
-- The clock: local time, written as the stored date texts are
------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION qnow() RETURNS citext LANGUAGE sql STABLE AS
$$ SELECT to_char(statement_timestamp()::timestamp, 'YYYY-MM-DD HH24:MI:SS')::citext $$;
CREATE OR REPLACE FUNCTION qdate() RETURNS citext LANGUAGE sql STABLE AS
$$ SELECT to_char(statement_timestamp()::timestamp, 'YYYY-MM-DD')::citext $$;
CREATE OR REPLACE FUNCTION qtime() RETURNS citext LANGUAGE sql STABLE AS
$$ SELECT to_char(statement_timestamp()::timestamp, 'HH24:MI:SS')::citext $$;

------------------------------------------------------------------------------------------
-- Reading texts as numbers and dates
------------------------------------------------------------------------------------------

-- A whole text read as a number ("12", " -2.5 ", "1e3"); NULL when it is something else.
CREATE OR REPLACE FUNCTION qnumber(value text) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN value ~ '^\s*[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?\s*$'
               THEN trim(value)::double precision END $$;

-- A text read as a date and time; NULL when it is none.
CREATE OR REPLACE FUNCTION qtimestamp(value text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF value IS NULL OR value !~ '^\s*[0-9]{1,4}[-/.][0-9]{1,2}[-/.][0-9]{1,2}([ T][0-9]{1,2}:[0-9]{1,2}(:[0-9]{1,2}(\.[0-9]*)?)?)?\s*$' THEN
    RETURN NULL;
  END IF;
  RETURN replace(replace(trim(value), '/', '-'), '.', '-')::timestamp;
EXCEPTION WHEN others THEN
  RETURN NULL;
END $$;

-- A date and time as the stored texts are written: the time only when it is not midnight.
-- Years 1 to 9999 only, as the legacy engines.
CREATE OR REPLACE FUNCTION qdatetext(value timestamp) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN extract(year FROM value) NOT BETWEEN 1 AND 9999 THEN qerror('日期超出范围')
               WHEN value::time = '00:00' THEN to_char(value, 'YYYY-MM-DD')
               ELSE to_char(value, 'YYYY-MM-DD HH24:MI:SS') END::citext $$;

-- A number as the legacy engines print it: whole numbers without a fraction.
CREATE OR REPLACE FUNCTION qnumbertext(value double precision) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN value = trunc(value) AND abs(value) < 1e15 THEN trunc(value)::bigint::text
               ELSE value::text END::citext $$;

------------------------------------------------------------------------------------------
-- "+", "-" and "&": texts join, numbers add, a date moves by days
------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION qplus(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION qplus(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION qplus(a double precision, b double precision) RETURNS double precision
  LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION qplus(a text, b text) RETURNS citext LANGUAGE sql IMMUTABLE AS $$ SELECT (a || b)::citext $$;

-- A text next to a number: the number wins when the text reads as one (an empty text is 0);
-- a date moves by that many days.
CREATE OR REPLACE FUNCTION qplus(a text, b double precision) RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n double precision := qnumber(a);
  d timestamp;
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  IF trim(a) = '' THEN n := 0; END IF;
  IF n IS NOT NULL THEN RETURN qnumbertext(n + b); END IF;
  d := qtimestamp(a);
  IF d IS NOT NULL THEN
    IF abs(b) > 4e6 THEN RAISE EXCEPTION '日期超出范围'; END IF;
    RETURN qdatetext(d + b * interval '1 day');
  END IF;
  RAISE EXCEPTION '类型不匹配: ''%'' + ''%''', a, b;
END $$;
CREATE OR REPLACE FUNCTION qplus(a double precision, b text) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT qplus(b, a) $$;
-- A text literal next to a whole-number column would otherwise be read as a number.
CREATE OR REPLACE FUNCTION qplus(a text, b bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT qplus(a, b::double precision) $$;
CREATE OR REPLACE FUNCTION qplus(a bigint, b text) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT qplus(b, a::double precision) $$;

CREATE OR REPLACE FUNCTION qminus(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION qminus(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION qminus(a double precision, b double precision) RETURNS double precision
  LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
-- Two texts: numbers subtract, two dates give the days between them.
CREATE OR REPLACE FUNCTION qminus(a text, b text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  x double precision := coalesce(qnumber(a), CASE WHEN trim(a) = '' THEN 0 END);
  y double precision := coalesce(qnumber(b), CASE WHEN trim(b) = '' THEN 0 END);
  da timestamp;
  db timestamp;
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  IF x IS NOT NULL AND y IS NOT NULL THEN RETURN x - y; END IF;
  da := qtimestamp(a);
  db := qtimestamp(b);
  IF da IS NOT NULL AND db IS NOT NULL THEN RETURN extract(epoch FROM da - db) / 86400; END IF;
  RAISE EXCEPTION '类型不匹配: ''%'' - ''%''', a, b;
END $$;
CREATE OR REPLACE FUNCTION qminus(a text, b double precision) RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n double precision := qnumber(a);
  d timestamp;
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  IF trim(a) = '' THEN n := 0; END IF;
  IF n IS NOT NULL THEN RETURN qnumbertext(n - b); END IF;
  d := qtimestamp(a);
  IF d IS NOT NULL THEN
    IF abs(b) > 4e6 THEN RAISE EXCEPTION '日期超出范围'; END IF;
    RETURN qdatetext(d - b * interval '1 day');
  END IF;
  RAISE EXCEPTION '类型不匹配: ''%'' - ''%''', a, b;
END $$;
CREATE OR REPLACE FUNCTION qminus(a double precision, b text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n double precision := coalesce(qnumber(b), CASE WHEN trim(b) = '' THEN 0 END);
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  IF n IS NULL THEN RAISE EXCEPTION '类型不匹配: ''%'' - ''%''', a, b; END IF;
  RETURN a - n;
END $$;

-- A text literal next to a whole-number column would otherwise be read as a number.
CREATE OR REPLACE FUNCTION qminus(a text, b bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT qminus(a, b::double precision) $$;
CREATE OR REPLACE FUNCTION qminus(a bigint, b text) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT qminus(a::double precision, b) $$;

-- Jet's "&": a null joins as the empty text; all operands null give null.
CREATE OR REPLACE FUNCTION qconcat(VARIADIC parts text[]) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN num_nonnulls(VARIADIC parts) = 0 THEN NULL ELSE array_to_string(parts, '') END::citext $$;

------------------------------------------------------------------------------------------
-- Texts, counted in characters
------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION len(value anycompatible) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT char_length(value::text)::bigint $$;
-- SQLite's length() of a number counts its digits.
CREATE OR REPLACE FUNCTION length(value bigint) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT char_length(value::text) $$;
CREATE OR REPLACE FUNCTION length(value double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT char_length(qnumbertext(value)::text) $$;
-- SQLite's substr() takes 64-bit positions.
CREATE OR REPLACE FUNCTION substr(value text, start bigint, count bigint) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT substr(value, start::integer, count::integer) $$;
CREATE OR REPLACE FUNCTION substr(value text, start bigint) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT substr(value, start::integer) $$;

CREATE OR REPLACE FUNCTION qleft(value anycompatible, count bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN count < 0 THEN qerror('left: 长度不能是负数') ELSE left(value::text, count::integer) END::citext $$;
CREATE OR REPLACE FUNCTION qright(value anycompatible, count bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN count < 0 THEN qerror('right: 长度不能是负数') ELSE right(value::text, count::integer) END::citext $$;

-- mid(text, start[, length]), start counted from 1.
CREATE OR REPLACE FUNCTION mid(value anycompatible, start bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN start < 1 THEN qerror('mid: 起始位置或长度无效') ELSE substr(value::text, start::integer) END::citext $$;
CREATE OR REPLACE FUNCTION mid(value anycompatible, start bigint, count bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN start < 1 OR count < 0 THEN qerror('mid: 起始位置或长度无效')
               ELSE substr(value::text, start::integer, count::integer) END::citext $$;

-- Jet: instr([start,] text, sought[, compare]); compare 0 is exact, anything else ignores case.
CREATE OR REPLACE FUNCTION instr(start bigint, value text, sought text, compare bigint) RETURNS bigint
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN start < 1 THEN qerror('instr: 起始位置无效')::bigint
              WHEN value IS NULL OR sought IS NULL THEN NULL
              WHEN sought = '' THEN CASE WHEN start <= char_length(value) + 1 THEN start ELSE 0 END
              ELSE coalesce(nullif(CASE WHEN coalesce(compare, 1) = 0
                                        THEN strpos(substr(value, start::integer), sought)
                                        ELSE strpos(lower(substr(value, start::integer)), lower(sought)) END, 0)
                            + start - 1, 0) END $$;
CREATE OR REPLACE FUNCTION instr(start bigint, value text, sought text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT instr(start, value, sought, 1) $$;
CREATE OR REPLACE FUNCTION instr(value text, sought text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT instr(1, value, sought, 1) $$;

-- SQL Server: charindex(sought, text[, start]), ignoring case; an empty sought text gives 0.
CREATE OR REPLACE FUNCTION charindex(sought text, value text, start bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN sought = '' THEN 0 ELSE instr(greatest(coalesce(start, 1), 1), value, sought, 1) END $$;
CREATE OR REPLACE FUNCTION charindex(sought text, value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT charindex(sought, value, 1) $$;

CREATE OR REPLACE FUNCTION ucase(value anycompatible) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT upper(value::text)::citext $$;
CREATE OR REPLACE FUNCTION lcase(value anycompatible) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT lower(value::text)::citext $$;
CREATE OR REPLACE FUNCTION space(count bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN count BETWEEN 0 AND 1000000 THEN repeat(' ', count::integer) END::citext $$;
CREATE OR REPLACE FUNCTION replicate(value text, count bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN count >= 0 AND char_length(value) * count <= 10000000 THEN repeat(value, count::integer) END::citext $$;

------------------------------------------------------------------------------------------
-- Conversions
------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION qcnumber(value anycompatible, fn text) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN value IS NULL THEN NULL
               ELSE coalesce(qnumber(value::text), qerror(fn || ': 类型不匹配: ''' || value::text || '''')::double precision) END $$;

-- Jet's CInt and CLng round halves to the even neighbour (as round() of a double does).
CREATE OR REPLACE FUNCTION cint(value anycompatible) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT round(qcnumber(value, 'cint'))::bigint $$;
CREATE OR REPLACE FUNCTION clng(value anycompatible) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT round(qcnumber(value, 'clng'))::bigint $$;
CREATE OR REPLACE FUNCTION cdbl(value anycompatible) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT qcnumber(value, 'cdbl') $$;
CREATE OR REPLACE FUNCTION csng(value anycompatible) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT qcnumber(value, 'csng') $$;
CREATE OR REPLACE FUNCTION cstr(value anycompatible) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT qcstr(value, 0) $$;
-- int() rounds down, fix() toward zero (Jet); "int" is a type name on the server.
CREATE OR REPLACE FUNCTION qint(value anycompatible) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT floor(qcnumber(value, 'int')) $$;
CREATE OR REPLACE FUNCTION fix(value anycompatible) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT trunc(qcnumber(value, 'fix')) $$;
-- val(): the number at the start of a text, 0 when there is none.
CREATE OR REPLACE FUNCTION val(value anycompatible) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN value IS NULL THEN NULL
               ELSE coalesce(substring(replace(replace(value::text, ' ', ''), E'\t', '')
                                       FROM '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?')::double precision, 0) END $$;
CREATE OR REPLACE FUNCTION isnumeric(value anycompatible) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN qnumber(value::text) IS NULL THEN 0 ELSE 1 END::bigint $$;
CREATE OR REPLACE FUNCTION nz(value text) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT coalesce(value, '')::citext $$;

-- SQL Server's styles for dates written as text.
CREATE OR REPLACE FUNCTION qstyleddate(d timestamp, style bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE style
    WHEN 20 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS') WHEN 120 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS')
    WHEN 21 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS') WHEN 121 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
    WHEN 126 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
    WHEN 23 THEN to_char(d, 'YYYY-MM-DD') WHEN 112 THEN to_char(d, 'YYYYMMDD')
    WHEN 111 THEN to_char(d, 'YYYY/MM/DD') WHEN 102 THEN to_char(d, 'YYYY.MM.DD')
    WHEN 101 THEN to_char(d, 'MM/DD/YYYY') WHEN 103 THEN to_char(d, 'DD/MM/YYYY')
    WHEN 104 THEN to_char(d, 'DD.MM.YYYY') WHEN 105 THEN to_char(d, 'DD-MM-YYYY')
    WHEN 110 THEN to_char(d, 'MM-DD-YYYY')
    WHEN 8 THEN to_char(d, 'HH24:MI:SS') WHEN 24 THEN to_char(d, 'HH24:MI:SS') WHEN 108 THEN to_char(d, 'HH24:MI:SS')
  END $$;

-- convert(varchar, x[, style]) and cast(x as varchar): numbers as the legacy engines print them.
CREATE OR REPLACE FUNCTION qcstr(value anycompatible, style bigint) RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := value::text;
  n double precision;
BEGIN
  IF value IS NULL THEN RETURN NULL; END IF;
  IF style IS NOT NULL AND style <> 0 AND qtimestamp(t) IS NOT NULL THEN
    RETURN coalesce(qstyleddate(qtimestamp(t), style), t);
  END IF;
  IF pg_typeof(value) IN ('double precision'::regtype, 'numeric'::regtype, 'real'::regtype) THEN
    RETURN qnumbertext(t::double precision);
  END IF;
  RETURN t;
END $$;
CREATE OR REPLACE FUNCTION qcint(value anycompatible) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT trunc(qcnumber(value, 'convert'))::bigint $$;
CREATE OR REPLACE FUNCTION qcbit(value anycompatible) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN qcnumber(value, 'convert') <> 0 THEN 1 ELSE 0 END::bigint $$;
CREATE OR REPLACE FUNCTION qcdbl(value anycompatible) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT qcnumber(value, 'convert') $$;
CREATE OR REPLACE FUNCTION qcdate(value anycompatible, style bigint) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN value IS NULL THEN NULL
               ELSE coalesce(qdatetext(qtimestamp(value::text)),
                             qerror('convert: 不是有效的日期: ''' || value::text || '''')::citext) END $$;

-- SQL Server's str(number[, length[, decimals]]): right-aligned, "*" when it does not fit.
CREATE OR REPLACE FUNCTION str(value double precision, width bigint DEFAULT 10, decimals bigint DEFAULT 0)
  RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text;
  places bigint := least(decimals, 16);
BEGIN
  IF value IS NULL OR width <= 0 OR width > 8000 OR decimals < 0 THEN RETURN NULL; END IF;
  LOOP
    t := round(value::numeric, places::integer)::text;
    EXIT WHEN char_length(t) <= width OR places = 0;
    places := places - 1;
  END LOOP;
  IF char_length(t) > width THEN t := repeat('*', width::integer); END IF;
  RETURN lpad(t, width::integer);
END $$;

------------------------------------------------------------------------------------------
-- Dates: the parts of stored date texts, datediff/dateadd/datepart with SQL Server's
-- interval words (day, mm) and Jet's interval texts ("d", "m", "yyyy")
------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION qdatearg(value text, fn text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN value IS NULL THEN NULL
               ELSE coalesce(qtimestamp(value), qerror(fn || ': 不是有效的日期: ''' || value || '''')::timestamp) END $$;

CREATE OR REPLACE FUNCTION year(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(year FROM qdatearg(value, 'date'))::bigint $$;
CREATE OR REPLACE FUNCTION month(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(month FROM qdatearg(value, 'date'))::bigint $$;
CREATE OR REPLACE FUNCTION day(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(day FROM qdatearg(value, 'date'))::bigint $$;
CREATE OR REPLACE FUNCTION hour(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(hour FROM qdatearg(value, 'date'))::bigint $$;
CREATE OR REPLACE FUNCTION minute(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(minute FROM qdatearg(value, 'date'))::bigint $$;
CREATE OR REPLACE FUNCTION second(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT floor(extract(second FROM qdatearg(value, 'date')))::bigint $$;
-- 1 for Sunday … 7 for Saturday.
CREATE OR REPLACE FUNCTION weekday(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(dow FROM qdatearg(value, 'date'))::bigint + 1 $$;

-- The interval names of both dialects, as one word.
CREATE OR REPLACE FUNCTION qdatepartname(part text, fn text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE lower(trim(part))
    WHEN 'year' THEN 'year' WHEN 'yy' THEN 'year' WHEN 'yyyy' THEN 'year'
    WHEN 'quarter' THEN 'quarter' WHEN 'qq' THEN 'quarter' WHEN 'q' THEN 'quarter'
    WHEN 'month' THEN 'month' WHEN 'mm' THEN 'month' WHEN 'm' THEN 'month'
    WHEN 'dayofyear' THEN 'dayofyear' WHEN 'dy' THEN 'dayofyear' WHEN 'y' THEN 'dayofyear'
    WHEN 'day' THEN 'day' WHEN 'dd' THEN 'day' WHEN 'd' THEN 'day'
    WHEN 'week' THEN 'week' WHEN 'wk' THEN 'week' WHEN 'ww' THEN 'week'
    WHEN 'weekday' THEN 'weekday' WHEN 'dw' THEN 'weekday' WHEN 'w' THEN 'jetweeks'
    WHEN 'hour' THEN 'hour' WHEN 'hh' THEN 'hour' WHEN 'h' THEN 'hour'
    WHEN 'minute' THEN 'minute' WHEN 'mi' THEN 'minute' WHEN 'n' THEN 'minute'
    WHEN 'second' THEN 'second' WHEN 'ss' THEN 'second' WHEN 's' THEN 'second'
    ELSE qerror(fn || ': 不认识的日期部分: ''' || part || '''') END $$;

CREATE OR REPLACE FUNCTION datepart(part text, value text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  p text;
  d timestamp;
BEGIN
  IF part IS NULL OR value IS NULL THEN RETURN NULL; END IF;
  p := qdatepartname(part, 'datepart');
  d := qdatearg(value, 'datepart');
  RETURN CASE p
    WHEN 'year' THEN extract(year FROM d) WHEN 'quarter' THEN extract(quarter FROM d)
    WHEN 'month' THEN extract(month FROM d) WHEN 'dayofyear' THEN extract(doy FROM d)
    WHEN 'day' THEN extract(day FROM d)
    -- the week holding 1 January is week 1; weeks start on Sunday
    WHEN 'week' THEN (extract(doy FROM d)::integer - 1 + extract(dow FROM date_trunc('year', d))::integer) / 7 + 1
    WHEN 'weekday' THEN extract(dow FROM d) + 1 WHEN 'jetweeks' THEN extract(dow FROM d) + 1
    WHEN 'hour' THEN extract(hour FROM d) WHEN 'minute' THEN extract(minute FROM d)
    ELSE floor(extract(second FROM d)) END::bigint;
END $$;

-- The number of interval boundaries between a and b, as both engines count them.
CREATE OR REPLACE FUNCTION datediff(part text, a text, b text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  p text;
  x timestamp;
  y timestamp;
  dx bigint;
  dy bigint;
BEGIN
  IF part IS NULL OR a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  p := qdatepartname(part, 'datediff');
  x := qdatearg(a, 'datediff');
  y := qdatearg(b, 'datediff');
  dx := x::date - date '1970-01-01';
  dy := y::date - date '1970-01-01';
  RETURN CASE p
    WHEN 'year' THEN extract(year FROM y) - extract(year FROM x)
    WHEN 'quarter' THEN (extract(year FROM y) * 4 + extract(quarter FROM y)) - (extract(year FROM x) * 4 + extract(quarter FROM x))
    WHEN 'month' THEN (extract(year FROM y) * 12 + extract(month FROM y)) - (extract(year FROM x) * 12 + extract(month FROM x))
    WHEN 'week' THEN floor((dy + 4) / 7.0) - floor((dx + 4) / 7.0)
    WHEN 'jetweeks' THEN trunc((dy - dx) / 7.0)
    WHEN 'hour' THEN floor(extract(epoch FROM y) / 3600) - floor(extract(epoch FROM x) / 3600)
    WHEN 'minute' THEN floor(extract(epoch FROM y) / 60) - floor(extract(epoch FROM x) / 60)
    WHEN 'second' THEN extract(epoch FROM y) - extract(epoch FROM x)
    ELSE dy - dx END::bigint;
END $$;

CREATE OR REPLACE FUNCTION dateadd(part text, amount double precision, value text) RETURNS citext
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  p text;
  d timestamp;
  k bigint;
  r timestamp;
BEGIN
  IF part IS NULL OR amount IS NULL OR value IS NULL THEN RETURN NULL; END IF;
  p := qdatepartname(part, 'dateadd');
  d := qdatearg(value, 'dateadd');
  IF abs(amount) > 4e9 THEN RAISE EXCEPTION 'dateadd: 日期超出范围'; END IF;
  k := trunc(amount)::bigint;
  r := CASE p
    WHEN 'year' THEN d + make_interval(years => k::integer)
    WHEN 'quarter' THEN d + make_interval(months => (k * 3)::integer)
    WHEN 'month' THEN d + make_interval(months => k::integer)
    WHEN 'week' THEN d + make_interval(days => (k * 7)::integer)
    WHEN 'hour' THEN d + k * interval '1 hour'
    WHEN 'minute' THEN d + k * interval '1 minute'
    WHEN 'second' THEN d + k * interval '1 second'
    ELSE d + make_interval(days => k::integer) END;
  IF extract(year FROM r) NOT BETWEEN 1 AND 9999 THEN RAISE EXCEPTION 'dateadd: 日期超出范围'; END IF;
  RETURN qdatetext(r);
EXCEPTION WHEN datetime_field_overflow OR numeric_value_out_of_range THEN
  RAISE EXCEPTION 'dateadd: 日期超出范围';
END $$;

CREATE OR REPLACE FUNCTION isdate(value anycompatible) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN qtimestamp(value::text) IS NULL THEN 0 ELSE 1 END::bigint $$;
CREATE OR REPLACE FUNCTION cdate(value text) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT qdatetext(qdatearg(value, 'cdate')) $$;
-- Jet's DateSerial: months and days beyond their range roll over.
CREATE OR REPLACE FUNCTION dateserial(y double precision, m double precision, d double precision) RETURNS citext
  LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF y IS NULL OR m IS NULL OR d IS NULL THEN RETURN NULL; END IF;
  RETURN qdatetext(make_timestamp(trunc(y)::integer, 1, 1, 0, 0, 0)
                   + make_interval(months => trunc(m)::integer - 1, days => trunc(d)::integer - 1));
EXCEPTION WHEN others THEN
  RAISE EXCEPTION 'dateserial: 日期超出范围';
END $$;

------------------------------------------------------------------------------------------
-- Jet's format(value, pattern): number patterns ("0.00", "#,##0.00", "0%") and date patterns
-- ("yyyy-mm-dd hh:nn:ss", "yyyy年m月d日"), plus the named formats people write most
------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION qformat(value anycompatible, pattern text DEFAULT NULL) RETURNS citext
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := value::text;
  p text := pattern;
  n double precision;
  d timestamp;
  out text := '';
  i integer := 1;
  c text;
  run integer;
  afterHour boolean := false;
  decimals integer;
  grouped boolean;
BEGIN
  IF value IS NULL THEN RETURN NULL; END IF;
  n := qnumber(t);
  IF p IS NULL OR p = '' THEN
    RETURN CASE WHEN n IS NOT NULL THEN qnumbertext(n) ELSE t END;
  END IF;
  CASE lower(p)
    WHEN 'general date' THEN p := 'yyyy-mm-dd hh:nn:ss';
    WHEN 'long date' THEN p := 'yyyy年m月d日';
    WHEN 'short date' THEN p := 'yyyy-mm-dd';
    WHEN 'long time' THEN p := 'hh:nn:ss';
    WHEN 'short time' THEN p := 'hh:nn';
    WHEN 'fixed' THEN p := '0.00';
    WHEN 'standard' THEN p := '#,##0.00';
    WHEN 'percent' THEN p := '0.00%';
    WHEN 'general number' THEN RETURN qnumbertext(n);
    ELSE NULL;
  END CASE;
  IF n IS NOT NULL AND p ~ '^[#0,]*(\.[0#]*)?%?$' THEN
    IF right(p, 1) = '%' THEN n := n * 100; END IF;
    decimals := coalesce(char_length(substring(p FROM '\.([0#]*)')), 0);
    grouped := position(',' IN p) > 0;
    out := to_char(round(n::numeric, decimals),
                   'FM' || CASE WHEN grouped THEN '999,999,999,999,990' ELSE '999999999999990' END
                        || CASE WHEN decimals > 0 THEN '.' || repeat('0', decimals) ELSE '' END);
    RETURN out || CASE WHEN right(p, 1) = '%' THEN '%' ELSE '' END;
  END IF;
  d := qtimestamp(t);
  IF d IS NULL THEN RETURN t; END IF;
  WHILE i <= char_length(p) LOOP
    c := lower(substr(p, i, 1));
    run := 1;
    WHILE i + run <= char_length(p) AND lower(substr(p, i + run, 1)) = c LOOP run := run + 1; END LOOP;
    IF c = 'y' THEN
      out := out || CASE WHEN run >= 3 THEN to_char(d, 'YYYY') ELSE to_char(d, 'YY') END;
    ELSIF c = 'm' AND afterHour THEN
      out := out || CASE WHEN run >= 2 THEN to_char(d, 'MI') ELSE extract(minute FROM d)::text END;
    ELSIF c = 'm' THEN
      out := out || CASE WHEN run >= 2 THEN to_char(d, 'MM') ELSE extract(month FROM d)::text END;
    ELSIF c = 'd' THEN
      out := out || CASE WHEN run >= 2 THEN to_char(d, 'DD') ELSE extract(day FROM d)::text END;
    ELSIF c = 'h' THEN
      out := out || CASE WHEN run >= 2 THEN to_char(d, 'HH24') ELSE extract(hour FROM d)::text END;
    ELSIF c = 'n' THEN
      out := out || CASE WHEN run >= 2 THEN to_char(d, 'MI') ELSE extract(minute FROM d)::text END;
    ELSIF c = 's' THEN
      out := out || CASE WHEN run >= 2 THEN to_char(d, 'SS') ELSE floor(extract(second FROM d))::text END;
    ELSE
      out := out || substr(p, i, run);
    END IF;
    afterHour := c = 'h' OR (afterHour AND c !~ '[ymd]');
    i := i + run;
  END LOOP;
  RETURN out;
END $$;

------------------------------------------------------------------------------------------
-- Comparing a text column with a number compares texts, as on the embedded database (a
-- column declared as text turns the number into text): dictid = 5 finds '5'
------------------------------------------------------------------------------------------

DO $$
DECLARE
  ops text[] := ARRAY['=', '<>', '<', '>', '<=', '>='];
  names text[] := ARRAY['eq', 'ne', 'lt', 'gt', 'le', 'ge'];
  flipped text[] := ARRAY['=', '<>', '>', '<', '>=', '<='];
  numtype text;
  k integer;
BEGIN
  FOREACH numtype IN ARRAY ARRAY['bigint', 'double precision'] LOOP
    FOR k IN 1 .. 6 LOOP
      EXECUTE format('CREATE OR REPLACE FUNCTION qcmp_%s_text_%s(a citext, b %s) RETURNS boolean LANGUAGE sql IMMUTABLE AS $f$ SELECT a %s qnumbertext(b::double precision) $f$',
                     names[k], replace(numtype, ' ', '_'), numtype, ops[k]);
      EXECUTE format('CREATE OR REPLACE FUNCTION qcmp_%s_%s_text(a %s, b citext) RETURNS boolean LANGUAGE sql IMMUTABLE AS $f$ SELECT qnumbertext(a::double precision) %s b $f$',
                     names[k], replace(numtype, ' ', '_'), numtype, ops[k]);
      IF NOT EXISTS (SELECT 1 FROM pg_operator o WHERE o.oprname = ops[k] AND o.oprleft = 'citext'::regtype
                        AND o.oprright = numtype::regtype) THEN
        EXECUTE format('CREATE OPERATOR %s (LEFTARG = citext, RIGHTARG = %s, FUNCTION = qcmp_%s_text_%s, COMMUTATOR = %s)',
                       ops[k], numtype, names[k], replace(numtype, ' ', '_'), flipped[k]);
      END IF;
      IF NOT EXISTS (SELECT 1 FROM pg_operator o WHERE o.oprname = ops[k] AND o.oprleft = numtype::regtype
                        AND o.oprright = 'citext'::regtype) THEN
        EXECUTE format('CREATE OPERATOR %s (LEFTARG = %s, RIGHTARG = citext, FUNCTION = qcmp_%s_%s_text, COMMUTATOR = %s)',
                       ops[k], numtype, names[k], replace(numtype, ' ', '_'), flipped[k]);
      END IF;
    END LOOP;
  END LOOP;
END $$;

------------------------------------------------------------------------------------------
-- SQLite's own functions as the schema scripts and the catalogue's bodies use them
------------------------------------------------------------------------------------------

-- round(x, places) of a double, half away from zero as SQLite rounds.
CREATE OR REPLACE FUNCTION round(value double precision, places bigint) RETURNS double precision
  LANGUAGE sql IMMUTABLE AS $$ SELECT round(value::numeric, places::integer)::double precision $$;

-- printf(pattern, values…) with %d, %s, %f, %g, %%, flags "-" and "0", width and precision.
CREATE OR REPLACE FUNCTION printf(pattern text, VARIADIC vals text[] DEFAULT '{}') RETURNS citext
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  out text := '';
  i integer := 1;
  k integer := 1;
  directive text[];
  piece text;
  width integer;
  v text;
BEGIN
  IF pattern IS NULL THEN RETURN NULL; END IF;
  WHILE i <= char_length(pattern) LOOP
    IF substr(pattern, i, 1) <> '%' THEN
      out := out || substr(pattern, i, 1);
      i := i + 1;
      CONTINUE;
    END IF;
    directive := regexp_match(substr(pattern, i), '^%([-0]*)([0-9]*)(\.[0-9]+)?([dsfgi%])');
    IF directive IS NULL THEN
      out := out || '%';
      i := i + 1;
      CONTINUE;
    END IF;
    i := i + char_length(substring(substr(pattern, i) FROM '^%[-0]*[0-9]*(?:\.[0-9]+)?[dsfgi%]'));
    IF directive[4] = '%' THEN
      out := out || '%';
      CONTINUE;
    END IF;
    v := vals[k];
    k := k + 1;
    width := coalesce(nullif(directive[2], '')::integer, 0);
    IF directive[4] IN ('d', 'i') THEN
      piece := coalesce(trunc(coalesce(qnumber(v), 0))::numeric::text, '0');
    ELSIF directive[4] = 'g' THEN
      -- General format: the shortest text that reads back as the same number (2.5, 1, 1e+20).
      piece := (coalesce(qnumber(v), 0))::float8::text;
    ELSIF directive[4] = 'f' THEN
      piece := round(coalesce(qnumber(v), 0)::numeric, coalesce(substr(directive[3], 2)::integer, 6))::text;
    ELSE
      piece := coalesce(v, '');
      IF directive[3] IS NOT NULL THEN piece := left(piece, substr(directive[3], 2)::integer); END IF;
    END IF;
    IF char_length(piece) < width THEN
      IF position('-' IN directive[1]) > 0 THEN
        piece := rpad(piece, width);
      ELSIF position('0' IN directive[1]) > 0 AND directive[4] <> 's' THEN
        piece := CASE WHEN left(piece, 1) = '-' THEN '-' || lpad(substr(piece, 2), width - 1, '0')
                      ELSE lpad(piece, width, '0') END;
      ELSE
        piece := lpad(piece, width);
      END IF;
    END IF;
    out := out || piece;
  END LOOP;
  RETURN out;
END $$;

-- date/datetime/time/strftime(…, value, modifiers…): 'now' is the local clock ('localtime' and
-- 'utc' change nothing, the server's clock being the local one); the modifiers "±N unit(s)",
-- "start of day|month|year".
CREATE OR REPLACE FUNCTION qsqlitedate(kind text, VARIADIC args text[]) RETURNS citext
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  fmt text;
  first integer := 1;
  d timestamp;
  m text;
  parts text[];
BEGIN
  IF kind = 'strftime' THEN
    fmt := args[1];
    first := 2;
  END IF;
  IF args[first] IS NULL THEN RETURN NULL; END IF;
  d := CASE WHEN lower(args[first]) = 'now' THEN statement_timestamp()::timestamp ELSE qtimestamp(args[first]) END;
  IF d IS NULL THEN RETURN NULL; END IF;
  FOR i IN first + 1 .. coalesce(array_length(args, 1), 0) LOOP
    m := lower(trim(args[i]));
    IF m IN ('localtime', 'utc') THEN CONTINUE; END IF;
    IF m = 'start of day' THEN d := date_trunc('day', d);
    ELSIF m = 'start of month' THEN d := date_trunc('month', d);
    ELSIF m = 'start of year' THEN d := date_trunc('year', d);
    ELSE
      parts := regexp_match(m, '^([-+]?[0-9.]+)\s+(second|minute|hour|day|month|year)s?$');
      IF parts IS NULL THEN RETURN NULL; END IF;
      d := d + (parts[1] || ' ' || parts[2])::interval;
    END IF;
  END LOOP;
  IF kind = 'date' THEN RETURN to_char(d, 'YYYY-MM-DD'); END IF;
  IF kind = 'time' THEN RETURN to_char(d, 'HH24:MI:SS'); END IF;
  IF kind = 'datetime' THEN RETURN to_char(d, 'YYYY-MM-DD HH24:MI:SS'); END IF;
  IF fmt = '%s' THEN RETURN extract(epoch FROM d)::bigint::text; END IF;
  fmt := replace(replace(replace(replace(replace(replace(replace(fmt, '%Y', 'YYYY'), '%m', 'MM'), '%d', 'DD'),
                 '%H', 'HH24'), '%M', 'MI'), '%S', 'SS'), '%j', 'DDD');
  RETURN to_char(d, fmt);
END $$;

-- A text written into a blob column keeps its UTF-8 bytes, as SQLite keeps them. Only the
-- owner of a built-in type may add a cast: a database created by an ordinary user goes
-- without it, and such a statement must write CAST(value AS BLOB).
CREATE OR REPLACE FUNCTION qtextbytes(value text) RETURNS bytea LANGUAGE sql IMMUTABLE AS
$$ SELECT convert_to(value, 'UTF8') $$;
DO $$ BEGIN
  IF (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)
     AND NOT EXISTS (SELECT 1 FROM pg_cast WHERE castsource = 'text'::regtype AND casttarget = 'bytea'::regtype) THEN
    CREATE CAST (text AS bytea) WITH FUNCTION qtextbytes(text) AS ASSIGNMENT;
  END IF;
END $$;

-- SQLite's list of tables and views, for statements asking whether a table exists.
CREATE OR REPLACE VIEW sqlite_master AS
  SELECT CASE c.relkind WHEN 'v' THEN 'view' WHEN 'i' THEN 'index' ELSE 'table' END::citext AS type,
         c.relname::citext AS name, c.relname::citext AS tbl_name, NULL::citext AS sql
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'i', 'p', 'm');

-- select … into makes its table from the select's types: its text columns become citext, so
-- they compare as every other text does.
CREATE OR REPLACE FUNCTION qcitext_columns(tablename text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  c record;
BEGIN
  FOR c IN SELECT a.attname FROM pg_attribute a
            WHERE a.attrelid = tablename::regclass AND a.attnum > 0 AND NOT a.attisdropped
              AND a.atttypid IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype) LOOP
    EXECUTE format('ALTER TABLE %s ALTER COLUMN %I TYPE citext', tablename::regclass, c.attname);
  END LOOP;
END $$;
