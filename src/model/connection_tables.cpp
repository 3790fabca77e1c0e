#include "model/connection_tables.h"

#include <string>

#include "util/extrema.h"

namespace koral {

namespace {

// Counts the connection ends at every box into IW and sets MAXC to the largest count.
void count_ends(I4 N, I4 NBOX, View1<I4> LIST, I4 &MAXC, View1<I4> IW) {
    for (I4 i = 1; i <= NBOX; ++i)
        IW(i) = 0;
    for (I4 k = 1; k <= N; ++k) {
        IW(LIST(k)) += 1;
        IW(LIST(N + k)) += 1;
    }
    if (NBOX < 1)
        return;
    I4 vmin = 0, imin = 0, imax = 0;
    IVMNMX(1, NBOX, IW, vmin, imin, MAXC, imax);
}

// Appends one entry to row i of a table whose rows hold at most `columns` entries.
void add_entry(View2<I4> table, I4 i, I4 &n, I4 columns, I4 value) {
    n += 1;
    if (n > columns)
        throw RunFault("box " + std::to_string(i) + " has more connection ends than the " +
                       std::to_string(columns) + " columns of its table");
    table(i, n) = value;
}

void signed_neighbours(I4 MAXC, View2<I4> MX, View1<I4> LIST, I4 N, I4 NBOX) {
    for (I4 i = 1; i <= NBOX; ++i) {
        I4 n = 0;
        for (I4 k = 1; k <= N; ++k) {
            if (LIST(k) == i)
                add_entry(MX, i, n, MAXC, -LIST(N + k));
            if (LIST(N + k) == i)
                add_entry(MX, i, n, MAXC, LIST(k));
        }
        MX(i, 0) = n;
    }
}

// The connection behind entry j of row i of a signed-neighbour table, found by its box
// pair and direction: entry -b is a connection from box i to box b, entry +b one from
// box b to box i. Where several connections join the same boxes in the same direction,
// the m-th such entry of the row takes the m-th of them in connection order. Returns
// -k for a from-end and +k for a to-end.
I4 connection_of_entry(View2<I4> MX, I4 i, I4 j, View1<I4> LIST, I4 N) {
    const I4 e = MX(i, j);
    I4 occurrence = 1;
    for (I4 jj = 1; jj < j; ++jj)
        if (MX(i, jj) == e)
            occurrence += 1;
    const I4 from = e < 0 ? i : e;
    const I4 to = e < 0 ? -e : i;
    for (I4 k = 1; k <= N; ++k) {
        if (LIST(k) == from && LIST(N + k) == to) {
            occurrence -= 1;
            if (occurrence == 0)
                return e < 0 ? -k : k;
        }
    }
    throw RunFault("entry " + std::to_string(j) + " of box " + std::to_string(i) +
                   " matches no connection");
}

} // namespace

void NCMCL(I4 NCONN, I4 NBOX, View1<I4> IVCONN, I4 &MAXCN, View1<I4> IW) {
    count_ends(NCONN, NBOX, IVCONN, MAXCN, IW);
}

void NCWMCL(I4 NCONW, I4 NBOX, View1<I4> IVCONW, I4 &MAXCW, View1<I4> IW) {
    count_ends(NCONW, NBOX, IVCONW, MAXCW, IW);
}

void NCJMCL(I4 NJSPR, I4 NBOX, View1<I4> JUNSPR, I4 &MAXSJ, View1<I4> IW) {
    if (JUNSPR(1) == 0) {
        for (I4 i = 1; i <= NBOX; ++i)
            IW(i) = 0;
        return;
    }
    count_ends(NJSPR, NBOX, JUNSPR, MAXSJ, IW);
}

void MXCNCL(I4 MAXCN, View2<I4> MXCONN, View1<I4> IVCONN, I4 NCONN, I4 NBOX) {
    signed_neighbours(MAXCN, MXCONN, IVCONN, NCONN, NBOX);
}

void MXCWCL(I4 MAXCW, View2<I4> MXCONW, View1<I4> IVCONW, I4 NCONW, I4 NBOX) {
    signed_neighbours(MAXCW, MXCONW, IVCONW, NCONW, NBOX);
}

void MXCJCL(I4 MAXSJ, View2<I4> MXJUNC, View1<I4> JUNSPR, I4 NJSPR, I4 NBOX) {
    signed_neighbours(MAXSJ, MXJUNC, JUNSPR, NJSPR, NBOX);
}

void MXIVCL(I4 MAXCN, View2<I4> MXCONN, View1<I4> IVCONN, View2<I4> MXIV, I4 NCONN, I4 NBOX) {
    for (I4 i = 1; i <= NBOX; ++i) {
        const I4 n = MXCONN(i, 0);
        if (n > MAXCN)
            throw RunFault("box " + std::to_string(i) +
                           " has more junction ends than MXIV has "
                           "columns");
        for (I4 j = 1; j <= n; ++j) {
            const I4 k = connection_of_entry(MXCONN, i, j, IVCONN, NCONN);
            MXIV(i, j) = k < 0 ? -k : k;
        }
    }
}

void MXSPCL(I4 MAXSJ, View2<I4> MXJUNC, View1<I4> JUNSPR, View2<I4> MXSPR, I4 NJSPR, I4 NBOX) {
    for (I4 i = 1; i <= NBOX; ++i) {
        const I4 n = MXJUNC(i, 0);
        if (n > MAXSJ)
            throw RunFault("box " + std::to_string(i) +
                           " has more spray-junction ends than "
                           "MXSPR has columns");
        MXSPR(i, 0) = n;
        for (I4 j = 1; j <= n; ++j)
            MXSPR(i, j) = connection_of_entry(MXJUNC, i, j, JUNSPR, NJSPR);
    }
}

void SPRTST(I4 NBOX, I4 NJSPR, View1<float> PARTJN, View1<I4> JUNSPR, View1<float> TIMESP,
            View1<I4> IARRAY, View1<float> FARRAY) {
    (void)PARTJN;
    for (I4 i = 1; i <= NBOX; ++i) {
        FARRAY(i) = TIMESP(i);
        TIMESP(i) = 0.0f;
    }
    const I4 ends = 2 * NJSPR;
    for (I4 p = 1; p <= ends; ++p)
        IARRAY(p) = JUNSPR(p); // the sources, then the receivers
    if (ends < 1)
        return;
    // Each pass takes the smallest box number left in the list; matched numbers are
    // struck out with NBOX + 1, so the boxes of the list come up in increasing order.
    I4 k = 1;
    for (I4 i = 1; i <= NBOX; ++i) {
        bool given = false;
        for (I4 pass = 1; pass <= ends; ++pass) {
            I4 vmin = 0, imin = 0, vmax = 0, imax = 0;
            IVMNMX(1, ends, IARRAY, vmin, imin, vmax, imax);
            if (vmin == i) {
                IARRAY(imin) = NBOX + 1;
                if (!given) {
                    TIMESP(i) = FARRAY(k);
                    k += 1;
                    given = true;
                }
            }
        }
    }
}

void CIRCCL(I4 NBOX, I4 MAXSJ, View1<I4> NBXSPR, View2<I4> MXJUNC, I4 &NSPLEV, View2<I4> MXSYSS) {
    (void)MAXSJ; // the row counts of MXJUNC bound the scan of its entries
    NSPLEV = 0;
    I4 count = 0;
    for (I4 i = 1; i <= NBOX; ++i) {
        if (NBXSPR(i) != 0) {
            count += 1;
            MXSYSS(count, 1) = i;
            NSPLEV = 1;
        }
    }
    MXSYSS(0, 1) = count;
    // A box joins level L when it receives spray from a box of level L - 1: one of its
    // entries, as a signed number, is such a box (entries are positive only where the
    // box receives).
    for (I4 L = 2; L <= MXLEV && count > 0; ++L) {
        const I4 previous = count;
        count = 0;
        for (I4 k = 1; k <= NBOX; ++k) {
            bool joins = false;
            for (I4 j = 1; j <= MXJUNC(k, 0) && !joins; ++j)
                for (I4 r = 1; r <= previous && !joins; ++r)
                    joins = MXJUNC(k, j) == MXSYSS(r, L - 1);
            if (joins) {
                count += 1;
                MXSYSS(count, L) = k;
                NSPLEV = L;
            }
        }
        MXSYSS(0, L) = count;
    }
}

void check_connection_ends(const State &s) {
    const auto refuse = [&](const char *what, I4 k, I4 box) {
        throw InputError(std::string(what) + " " + std::to_string(k) + " ends at box " +
                         std::to_string(box) + ", but the model has boxes 1 to " +
                         std::to_string(s.NBOX));
    };
    // Connection k of n runs from place k to place n + k of its list.
    const auto check = [&](const char *what, const auto &list, I4 n) {
        for (I4 k = 1; k <= n; ++k)
            for (const I4 box : {list.place(k), list.place(n + k)})
                if (box < 1 || box > s.NBOX)
                    refuse(what, k, box);
    };
    check("flow junction", s.IVCONN, s.NCONN);
    check("water connection", s.IVCONW, s.NCONW);
    if (s.JUNSPR.place(1) != 0) {
        check("spray junction", s.JUNSPR, s.NJSPR);
        return;
    }
    // A list whose first source is 0 is empty: no box may stand anywhere in it.
    for (I4 p = 1; p <= 2 * s.NJSPR; ++p)
        if (s.JUNSPR.place(p) != 0)
            throw InputError("the spray junction list starts with box 0 but names box " +
                             std::to_string(s.JUNSPR.place(p)));
}

I4 flow_end_limit(I4 NBOX) {
    // MXCONN: NBOX (MAXCN + 1) <= 60; MXIV: NBOX MAXCN <= 50; coefficient rows:
    // NBOX (MAXCN + 2) <= 70.
    if (NBOX < 1)
        return 0;
    I4 limit = MXTAB / NBOX - 1;
    if (MXIVT / NBOX < limit)
        limit = MXIVT / NBOX;
    if (MXCOEF / NBOX - 2 < limit)
        limit = MXCOEF / NBOX - 2;
    return limit;
}

I4 water_end_limit(I4 NBOX) {
    return NBOX < 1 ? 0 : MXTAB / NBOX - 1;
}

I4 spray_end_limit(I4 NBOX) {
    return NBOX < 1 ? 0 : MXTAB / NBOX - 1;
}

void check_end_room(const char *what, View1<I4> IW, I4 NBOX, I4 limit) {
    if (NBOX < 1)
        return;
    I4 vmin = 0, imin = 0, most = 0, box = 0;
    IVMNMX(1, NBOX, IW, vmin, imin, most, box);
    if (most > limit)
        throw InputError("box " + std::to_string(box) + " has " + std::to_string(most) + " " +
                         what + " ends, more than the " + std::to_string(limit) +
                         " that the connection tables hold for a model of " + std::to_string(NBOX) +
                         " boxes");
}

} // namespace koral
