#pragma once
// The shared model state: eighteen blocks of fixed capacity, each a struct named
// after the block with its members in the block's order. A fresh State is a fresh
// process: every block is zero except GASPRP, which starts with its molecular data.
// Values that routines keep between calls live here too (RoutineState).
#include <cstddef>
#include <cstdint>

#include "core/arrays.h"
#include "core/capacities.h"
#include "core/channels.h"

namespace koral {

using I4 = std::int32_t;
template <typename T, int N> using A1 = Vec<T, 1, N>;

// Box and junction state, saved copies, source and transfer terms, coefficient rows,
// output tallies, dust accounts and the time scalars.
struct BOXSTA {
    A1<double, 10> P0;    // box pressure at the start of the pressure pass [Pa]
    A1<double, 10> P1;    // box pressure [Pa]
    A1<float, 10> PDL0;   // deviation from the mean pressure, old level [Pa]
    A1<float, 10> PDL1;   // deviation from the mean pressure, new level [Pa]
    A1<float, 10> DP;     // pressure correction [Pa]
    A1<float, 40> DELPNC; // junction driving head besides the pressure difference [Pa]
    A1<float, 40> PCON;   // burst pressure difference of each junction [Pa]
    A1<float, 40> SECCON; // flow area after the burst opening [m2]
    A1<float, 10> AN2MAS; // output tallies of the gas masses per box [kg]
    A1<float, 10> O2MAS;
    A1<float, 10> VMAS;
    A1<float, 10> H2MAS;
    float AN2MAST = 0, O2MAST = 0, VMAST = 0, H2MAST = 0;
    A1<float, 10> O2FLT; // accounts that nothing writes
    A1<float, 10> H2FLT;
    A1<float, 10> O2FLM;
    A1<float, 10> H2FLM;
    float O2FLMT = 0, H2FLMT = 0;
    A1<float, 10> ARMAS;
    A1<float, 10> AKRMAS;
    A1<float, 10> XEMAS;
    float ARMAST = 0, AKRMAST = 0, XEMAST = 0;
    A1<float, 3> SSOURS_RIG; // noble-gas account: argon, krypton, xenon [kg]
    A1<float, 10> H2REC;     // recombiner accounts not yet moved into quanta [kg]
    A1<float, 10> O2REC;
    A1<float, 10> VREC;
    float H2RECT = 0, O2RECT = 0, VRECT = 0;
    A1<float, 10> AN_RECH2; // recombiner accounts in whole quanta [kg]
    A1<float, 10> AN_RECO2;
    A1<float, 10> AN_RECV;
    Mat<float, 1, 10, 1, 4> RODUSTCOMP0; // dust density at the start of the transport [kg/m3]
    Mat<float, 1, 10, 1, 4> RODUSTCOMP;  // dust density per box and component [kg/m3]
    A1<double, 4> SDUSTM;                // dust injected since time 0 [kg]
    Mat<double, 1, 10, 1, 4> SDUSTCOMPM; // per box and component [kg]
    A1<double, 4> DUSTSEDM;              // dust deposited since time 0 [kg]
    Mat<double, 1, 10, 1, 4> DUSTCOMPSEDM;
    A1<double, 4> DUSTVM; // airborne dust [kg]
    Mat<double, 1, 10, 1, 4> DUSTCOMPVM;
    double TIME = 0;    // model time at the end of the attempt [s]
    A1<float, 10> ROV0; // partial densities and their saved copies [kg/m3]
    A1<float, 10> ROV;
    A1<float, 10> ROH20;
    A1<float, 10> ROH2;
    A1<float, 10> ROO20;
    A1<float, 10> ROO2;
    A1<float, 10> ROAR0;
    A1<float, 10> ROAR; // nitrogen
    A1<float, 10> ROARG0;
    A1<float, 10> ROKR0;
    A1<float, 10> ROXE0;
    A1<float, 10> ROARG;
    A1<float, 10> ROKR;
    A1<float, 10> ROXE;
    A1<float, 10> RODROP;
    A1<float, 10> ROGAS;
    A1<float, 40> VEL0; // junction velocities [m/s]
    A1<float, 40> VEL1;
    A1<float, 40> VELGAS;
    A1<float, 40> VELF;
    A1<float, 40> SEC0;   // nominal junction flow area [m2]
    A1<float, 40> SEC;    // current junction flow area [m2]
    A1<float, 10> DCONDV; // bulk condensation, implicit and explicit parts
    A1<float, 10> SCONDV;
    A1<float, 10> CORTAU;
    A1<float, 10> DCONDW; // wall condensation, implicit and explicit parts
    A1<float, 10> SCONDW;
    A1<float, 10> DHEATW; // wall heat exchange [W/K] and [W]
    A1<float, 10> SHEATW;
    A1<float, 10> SCHMH2; // recombiner sinks and source [kg/s]
    A1<float, 10> SCHMO2;
    A1<float, 10> SCHMV;
    A1<float, 40> SVEL;
    A1<float, 10> DQSP; // spray terms
    A1<float, 10> SQSP;
    A1<float, 10> SGPSP;
    A1<float, 10> DRODDT;
    Mat<float, 1, 10, 1, 2> SPG;
    Mat<float, 1, 10, 1, 2> SPT;
    A1<float, 10> SPROD;
    A1<I4, 10> NBXSPR;
    A1<float, 20> T0; // gas temperatures [K], boxes then environment boxes
    A1<float, 20> T1;
    A1<float, 10> TWAT0; // pools
    A1<float, 10> TWAT1;
    A1<float, 10> VWAT0;
    A1<float, 10> VWAT1;
    A1<float, 10> VHOLE;
    Mat<float, 1, 10, 1, 10> TW;  // wall surface temperature facing each box and group [K]
    A1<float, 10> TWOUT;          // wall surface temperature facing each environment box [K]
    Mat<float, 1, 10, 0, 6> CFGL; // coefficient rows of transport and energy equations
    Mat<float, 1, 10, 0, 6> CFP;  // coefficient rows of the pressure equations
    float TIMEF = 0;
    float DTNEW = 0;
    float DT = 0;
    float EPSMCH = 0;
    I4 LSAVE1 = 0;
};

// Per-box and per-surface transfer coefficients, junction loss data, fixed constants.
struct BOXCOF {
    A1<float, 20> CGAS;
    A1<float, 10> RV;
    float HRH2 = 0;
    float PMEAN = 0;
    float XH2MIN = 0;
    Mat<float, 1, 10, 1, 10> ROVS;
    Mat<float, 1, 20, 1, 10> ALFA;
    Mat<float, 1, 10, 1, 10> BETA;
    Mat<I4, 1, 20, 1, 10> IALFA;
    Mat<I4, 1, 10, 1, 10> IALF1;
    A1<I4, 10> IALF2;
    float ALFCO1 = 0;
    float ALFCO2 = 0;
    A1<float, 40> ZITA;
    A1<I4, 40> IZITA;
    A1<I4, 40> IARMAT;
    A1<float, 40> CONSTZ;
    A1<float, 10> RON;
    float TEND = 0;
};

// External sources of every box.
struct BOXSRC {
    A1<float, 10> GROV0, GROW0, EGROV0, EGROW0, GROVAR, GRON2, GROO2, TGROAR, GROH2, GROOUT, GROARG,
        GROKR, GROXE, QHEAT, ESPR0, GSPR0, EWAT0, HWAT0, GWOUT, GCS, GSR, GI, GNULL;
};

// Gas-mixture properties, pools and recombiners.
struct MIXPRP {
    A1<float, 10> ALAMG;
    A1<float, 10> VISCG;
    Mat<float, 1, 10, 1, 5> DIFFCF;
    Mat<float, 1, 10, 1, 5> CPCOEF;
    A1<float, 10> PRGAS;
    A1<float, 10> FPOOL;
    float AKAPPA = 0;
    float TSPEND = 0;
    A1<I4, 10> NUMREK;
    A1<I4, 10> IRVKBX;
    A1<float, 10> SCHREC;
};

// Elevations, lengths, surface areas and the break sources after flashing.
struct BOXGEO {
    A1<float, 20> HBOX;
    A1<float, 40> HCONN;
    A1<float, 40> DHYDR;
    A1<float, 40> RLXL;
    A1<float, 200> FLAT;
    A1<float, 10> GROV;
    A1<float, 10> GROW;
    A1<float, 10> TGROV;
    A1<float, 10> TGROW;
};

// Solver and step settings, counts, network lists and per-box network values.
struct NETCTL {
    float RLXOMG = 0;
    float RLXEPS = 0;
    I4 ITRMAX = 0;
    I4 ITRINC = 0;
    float DTCUT = 0;
    float DTINC = 0;
    float BALM = 0;
    I4 ITRMXO = 0;
    float EPSVEL = 0;
    float BALMAX = 0;
    float TWATNX = 0;
    float DTWAT = 0;
    I4 NBOX = 0;
    I4 MAXCN = 0;
    I4 NCONN = 0;
    I4 NENV = 0;
    I4 NFLMAX = 0;
    I4 NCONW = 0;
    I4 MAXCW = 0;
    A1<I4, 20> IVBXFL;
    A1<I4, 40> IVCONN;
    A1<I4, 40> IVCONW;
    A1<float, 10> VOL;
    Mat<float, 1, 10, 1, 10> FL1;
    A1<float, 10> FL2;
    A1<float, 10> ROMIX;
    A1<float, 40> ROCONG;
    A1<float, 40> ROCONM;
    A1<float, 10> AMJU;
    A1<float, 40> AMJUC;
    A1<float, 10> AMJUN;
    A1<float, 10> TSPR0;
    A1<float, 10> TSPRAY;
    A1<float, 10> GSPRAY;
    I4 NJSPR = 0;
    I4 MAXSJ = 0;
    I4 NSPLEV = 0;
    Mat<I4, 1, 40, 1, 2> JUNSPR;
    A1<float, 40> PARTJN;
    A1<float, 10> TIMESP;
    A1<float, 10> TCOND;
    A1<float, 10> RODUST;
    Mat<float, 1, 10, 1, 4> GAMDUSTCOMPSED;
    A1<float, 10> GAMDUSTSED;
    A1<float, 4> CDUST;
    A1<float, 4> RODST;
    A1<float, 4> RDUST;
    A1<float, 10> GDUST;
    Mat<float, 1, 10, 1, 4> GDUSTCOMP;
};

// Connection tables (packed with the current box count) and the heat-transfer model table.
struct NETMTX {
    A1<I4, 60> MXCONN;
    A1<I4, 50> MXIV;
    A1<I4, 60> MXCONW;
    A1<I4, 60> MXJUNC;
    A1<I4, 60> MXSPR;
    A1<I4, 60> MXSYSS;
    Mat<I4, 0, 20, -1, 5> MXVIEW;
};

// Selection of the history-file families and the temperature unit.
struct OUTCTL {
    I4 TPRT = 0, PPRT = 0, IDIAGN = 0, VPRT = 0, O2PRT = 0, N2PRT = 0, WPRT = 0, TGPRT = 0,
       GVPRT = 0, TKELV = 0, JPRT = 0, SCRPRT = 0, DSTPRT = 0, RGPRT = 0;
    A1<I4, 20> NPRNFL;
};

// Per-wall selection of the wall-temperature files.
struct TWPRNT {
    A1<I4, 50> TWPRT;
    I4 IWPRT = 0;
};

struct EPSBLK {
    float EPSDEG = 0;
};

// Restart and continuation flags.
struct RSTFLG {
    bool LDUMP = false;
    bool RESTRT = false;
};

// Record buffer of the restart dump.
struct DMPBUF {
    A1<std::uint8_t, 512> IAUX;
};

// Wall input. Its bytes from NWALL up to LSAVE2 are a stretch of the restart dump.
struct WALGEO {
    I4 NWALL = 0;
    A1<I4, 50> NWLAYR;
    A1<I4, 50> NWSTEP;
    Mat<I4, 1, 50, 1, 2> LAYSTP;
    Mat<I4, 1, 50, 1, 4> MXWALL;
    A1<float, 50> STEPM;
    Mat<float, 1, 50, 1, 2> WLAMB;
    Mat<float, 1, 50, 1, 2> AWALL;
    Mat<float, 1, 50, 1, 2> DELWAL;
    I4 LSAVE2 = 0;
};
// The restart dump copies these bytes as they lie in storage.
static_assert(offsetof(WALGEO, LSAVE2) - offsetof(WALGEO, NWALL) == 3004);

// Per wall side: gas temperature, heat-transfer coefficient, condensation heat flux.
struct WALENV {
    Mat<float, 1, 50, 1, 2> TENVIR;
    Mat<float, 1, 50, 1, 2> ALFENV;
    Mat<float, 1, 50, 1, 2> QENVIR;
};

// Wall node coordinates and conduction coefficients.
struct WALCOF {
    Mat<double, 1, 50, 0, 10> XWLNOD;
    Mat<double, 1, 50, 0, 10> WLCL0, WLCC0, WLCR0, WLCF0;
    Mat<double, 1, 50, 0, 10> WLCL, WLCC, WLCR, WLCF;
};

// Wall node temperatures.
struct WALTMP {
    Mat<double, 1, 50, 0, 10> TWALL;
    I4 LSAVE3 = 0;
};
static_assert(offsetof(WALTMP, LSAVE3) - offsetof(WALTMP, TWALL) == 4400);

// Wall grid parameters.
struct WALPAR {
    A1<float, 50> STCOEF;
    A1<float, 50> TWAL0;
    Mat<I4, 1, 50, 0, 2> NPLAY;
    float TWALDF = 0;
    I4 NLMAX = 0;
    I4 NPMAX = 0;
};

// Molecular data of the five property species and the results of the last property
// calculation. Species positions: 1 hydrogen, 2 oxygen, 3 vapour, 4 nitrogen,
// 5 the lumped noble gas.
struct GASPRP {
    I4 ISPH2 = 1;
    I4 ISPO2 = 2;
    I4 ISPV = 3;
    I4 ISPRG = 5;
    I4 ISPN2 = 4;
    I4 NSPEC = 0;
    float TPROP = 0;
    A1<float, 5> MMASS{{2.016f, 31.9988f, 18.0154f, 28.0134f, 0.0f}};
    float MMAR = 39.95f;
    float MMKR = 83.8f;
    float MMXE = 131.3f;
    A1<float, 5> SIGMA{{2.92f, 3.46f, 2.6f, 3.62f, 0.0f}};
    A1<float, 5> EK{{38.0f, 107.0f, 572.0f, 97.5f, 0.0f}};
    A1<float, 5> DELTA{{0.0f, 0.0f, 1.225f, 0.0f, 0.0f}};
    A1<float, 5> VISC;
    A1<float, 5> LAMEMP{{0.0f, 0.0f, -2.0f, 0.0f, 0.0f}};
    A1<float, 5> LAMBDA;
    A1<float, 5> CROT{{1.987f, 1.987f, 2.9805f, 1.987f, 0.0f}};
    A1<float, 5> ZROT{{280.0f, 3.8f, 4.0f, 4.0f, 4.0f}};
    A1<float, 5> FRACT;
    A1<float, 5> MFRACT;
    float PPROP = 0;
    A1<float, 5> CV;
    A1<float, 5> CP{{29.95674f, 28.75261f, 35.55428f, 29.5662f, 0.0f}};
    float CPAR = 20.79f;
    float CPKR = 20.79f;
    float CPXE = 20.79f;
};

// The tests by which a solver rejects an attempt of a step.
enum class RejectionTest : I4 {
    none,              // no test recorded
    solve_failed,      // a linear solve broke off in sweep `count`
    correction_failed, // the imbalance `first` was above BALMAX, its correction broke off
    sweeps,            // a linear solve needed `count` sweeps, more than ITRMAX
    velocity_stages,   // the two velocity stages of `junction` disagree beyond EPSVEL
    imbalance,         // the largest relative mass imbalance `first` stayed above BALMAX
    substeps,          // a transported component needed more sub-steps than a step allows
};

// The test that rejected an attempt and its values, so that a run stopped by
// rejections can say what to change.
struct Rejection {
    RejectionTest test = RejectionTest::none;
    const char *what = ""; // the solve or the transported component
    I4 count = 0;          // sweeps of the solve
    I4 junction = 0;       // the junction of the velocity stages
    float first = 0.0f;    // first-stage acceleration [m/s2], or the imbalance BALM
    float second = 0.0f;   // second-stage acceleration [m/s2]
};

// Values that routines keep between calls (first-call flags, saved work vectors,
// counters). Each subsystem adds its own members here.
struct RoutineState {
    // The test that rejected the last attempt; cleared at the start of every attempt.
    Rejection rejection;

    // Viscosity mixing factors of the gas-property calculation.
    Mat<float, 1, 5, 1, 5> FIJ;

    // History output writer: the first call creates the history files; NSKIP is the
    // line-skip count of the files opened in a call (0: append).
    struct {
        bool FIRST = true;
        I4 NSKIP = 0;
    } BOXOUT;

    // Restart dump: numbers of the next dump to write and to read back, and whether the
    // next byte taken from the dump first loads its record from the file.
    I4 NDUMPW = 1;
    I4 NDUMPR = 1;
    bool dump_read_pending = true;

    // Wall state kept just before the wall step of an attempt, put back when the
    // transport rejects that attempt (save_walls / restore_walls).
    struct {
        Mat<double, 1, 50, 0, 10> TWALL;
        Mat<float, 1, 50, 1, 2> QENVIR;
        bool saved = false;
    } walls_before_step;

    // Dust mass [kg] that the settling removed in the transport of the last attempt,
    // per box and component: the sum over the sub-steps of the settling coefficient
    // times the new density times the sub-step length. The end-of-step update books it.
    Mat<double, 1, 10, 1, 4> DUSTSEDSTEP;

    // --- start-of-step update and source terms
    // Work vector of the start-of-step update, filled box after box by the gas-property
    // calculation: places 1..5 the diffusion coefficients [m2/s], places 6..10 the
    // specific heats [J/(kg K)] of hydrogen, oxygen, vapour, nitrogen and the noble gas.
    // Never cleared: a place the calculation leaves unwritten keeps the previous box's value.
    Vec<float, 1, 10> DIFAUX;

    // --- flow solution

    // Junctions whose velocity the flow solution holds fixed for the rest of its call
    // (1: forced outflow or critical-flow limit; 0: free); cleared at every call.
    A1<I4, 40> IVMAX;
    // Step over inertia length of every free junction [s/m], kept from call to call.
    A1<float, 40> VECMET;

    // --- transport, dust and pools

    // Water that reached each pool in the attempt [kg] and its temperature [K] (SWATER);
    // scratch of the pool update afterwards.
    A1<float, 10> WORKV;
    A1<float, 10> WORKT;

    // Pools, pool accumulators and the time of the next pool update as they were when
    // the transport of the attempt started, put back when the transport rejects it.
    struct {
        A1<float, 10> VWAT0, TWAT0, EWAT0, HWAT0, VWAT1, TWAT1, VHOLE;
        float TWATNX = 0;
    } pools_before_step;

    // --- end-of-step update and combustion diagnostics
    // Combustion diagnostics, per box: the combustion mode IFLMODE (0 no burning, 1
    // burning, 2 detonation possible), IFLAME and IDETON set from the burning- and the
    // detonation-possible message until the matching expired message, and IDET_FLM, the
    // gate of the burning messages. FIRST: "diagnos.out" not yet cleared in this run.
    struct {
        A1<I4, 10> IFLMODE;
        A1<I4, 10> IFLAME;
        A1<I4, 10> IDETON;
        A1<I4, 10> IDET_FLM;
        bool FIRST = true;
    } DIAGN_FLAME;

    // --- walls and heat step

    // --- sprays
};

// The whole shared state. It derives from every block, so that routines name the
// members as the model does (s.P1(i), s.NBOX); a block as a whole is reached by
// converting to it (static_cast<WALGEO&>(s)). Member names are unique across blocks.
struct State : BOXSTA,
               BOXCOF,
               BOXSRC,
               MIXPRP,
               BOXGEO,
               NETCTL,
               NETMTX,
               OUTCTL,
               TWPRNT,
               EPSBLK,
               RSTFLG,
               DMPBUF,
               WALGEO,
               WALENV,
               WALCOF,
               WALTMP,
               WALPAR,
               GASPRP {
    RoutineState memo;
    Channels channels; // the file-channel registry and channel 1000

    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
};

} // namespace koral
