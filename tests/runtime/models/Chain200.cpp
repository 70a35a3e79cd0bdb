// Model source of a model run-time library, generated from a model; compiled together with the
// fixed run-time sources. Do not edit: regenerate the model instead.
#include "RunTimeModel.h"

// The model vectors of one call never overlap, except spIn and spVar (the fixed-step drivers pass
// the same vector), hence __restrict on all the others.
namespace quenta {



template <class TComponent>
void ModelCheckTabulars(TComponent& CurrentComp)
{
}

template <class TComponent>
void ModelInitParams(TComponent& CurrentComp, const double* __restrict params, const uint8_t* __restrict mask,
                     double* __restrict parCon, double* __restrict tabVar)
{

  // inflow
  CurrentComp = 204;
  if (mask[1])
    parCon[1] = params[1];
  else
    parCon[1] = 1;
}

template <class TComponent>
void ModelInitStates(TComponent& CurrentComp, const double* __restrict initVals, const uint8_t* __restrict mask,
                     const double* __restrict parCon, const double* __restrict tabVar, double* __restrict stVar)
{

  // y1
  CurrentComp = 1;
  if (mask[1])
    stVar[1] = initVals[1];
  else
    stVar[1] = 0;

  // y2
  CurrentComp = 2;
  if (mask[2])
    stVar[2] = initVals[2];
  else
    stVar[2] = 0;

  // y3
  CurrentComp = 3;
  if (mask[3])
    stVar[3] = initVals[3];
  else
    stVar[3] = 0;

  // y4
  CurrentComp = 4;
  if (mask[4])
    stVar[4] = initVals[4];
  else
    stVar[4] = 0;

  // y5
  CurrentComp = 5;
  if (mask[5])
    stVar[5] = initVals[5];
  else
    stVar[5] = 0;

  // y6
  CurrentComp = 6;
  if (mask[6])
    stVar[6] = initVals[6];
  else
    stVar[6] = 0;

  // y7
  CurrentComp = 7;
  if (mask[7])
    stVar[7] = initVals[7];
  else
    stVar[7] = 0;

  // y8
  CurrentComp = 8;
  if (mask[8])
    stVar[8] = initVals[8];
  else
    stVar[8] = 0;

  // y9
  CurrentComp = 9;
  if (mask[9])
    stVar[9] = initVals[9];
  else
    stVar[9] = 0;

  // y10
  CurrentComp = 10;
  if (mask[10])
    stVar[10] = initVals[10];
  else
    stVar[10] = 0;

  // y11
  CurrentComp = 11;
  if (mask[11])
    stVar[11] = initVals[11];
  else
    stVar[11] = 0;

  // y12
  CurrentComp = 12;
  if (mask[12])
    stVar[12] = initVals[12];
  else
    stVar[12] = 0;

  // y13
  CurrentComp = 13;
  if (mask[13])
    stVar[13] = initVals[13];
  else
    stVar[13] = 0;

  // y14
  CurrentComp = 14;
  if (mask[14])
    stVar[14] = initVals[14];
  else
    stVar[14] = 0;

  // y15
  CurrentComp = 15;
  if (mask[15])
    stVar[15] = initVals[15];
  else
    stVar[15] = 0;

  // y16
  CurrentComp = 16;
  if (mask[16])
    stVar[16] = initVals[16];
  else
    stVar[16] = 0;

  // y17
  CurrentComp = 17;
  if (mask[17])
    stVar[17] = initVals[17];
  else
    stVar[17] = 0;

  // y18
  CurrentComp = 18;
  if (mask[18])
    stVar[18] = initVals[18];
  else
    stVar[18] = 0;

  // y19
  CurrentComp = 19;
  if (mask[19])
    stVar[19] = initVals[19];
  else
    stVar[19] = 0;

  // y20
  CurrentComp = 20;
  if (mask[20])
    stVar[20] = initVals[20];
  else
    stVar[20] = 0;

  // y21
  CurrentComp = 21;
  if (mask[21])
    stVar[21] = initVals[21];
  else
    stVar[21] = 0;

  // y22
  CurrentComp = 22;
  if (mask[22])
    stVar[22] = initVals[22];
  else
    stVar[22] = 0;

  // y23
  CurrentComp = 23;
  if (mask[23])
    stVar[23] = initVals[23];
  else
    stVar[23] = 0;

  // y24
  CurrentComp = 24;
  if (mask[24])
    stVar[24] = initVals[24];
  else
    stVar[24] = 0;

  // y25
  CurrentComp = 25;
  if (mask[25])
    stVar[25] = initVals[25];
  else
    stVar[25] = 0;

  // y26
  CurrentComp = 26;
  if (mask[26])
    stVar[26] = initVals[26];
  else
    stVar[26] = 0;

  // y27
  CurrentComp = 27;
  if (mask[27])
    stVar[27] = initVals[27];
  else
    stVar[27] = 0;

  // y28
  CurrentComp = 28;
  if (mask[28])
    stVar[28] = initVals[28];
  else
    stVar[28] = 0;

  // y29
  CurrentComp = 29;
  if (mask[29])
    stVar[29] = initVals[29];
  else
    stVar[29] = 0;

  // y30
  CurrentComp = 30;
  if (mask[30])
    stVar[30] = initVals[30];
  else
    stVar[30] = 0;

  // y31
  CurrentComp = 31;
  if (mask[31])
    stVar[31] = initVals[31];
  else
    stVar[31] = 0;

  // y32
  CurrentComp = 32;
  if (mask[32])
    stVar[32] = initVals[32];
  else
    stVar[32] = 0;

  // y33
  CurrentComp = 33;
  if (mask[33])
    stVar[33] = initVals[33];
  else
    stVar[33] = 0;

  // y34
  CurrentComp = 34;
  if (mask[34])
    stVar[34] = initVals[34];
  else
    stVar[34] = 0;

  // y35
  CurrentComp = 35;
  if (mask[35])
    stVar[35] = initVals[35];
  else
    stVar[35] = 0;

  // y36
  CurrentComp = 36;
  if (mask[36])
    stVar[36] = initVals[36];
  else
    stVar[36] = 0;

  // y37
  CurrentComp = 37;
  if (mask[37])
    stVar[37] = initVals[37];
  else
    stVar[37] = 0;

  // y38
  CurrentComp = 38;
  if (mask[38])
    stVar[38] = initVals[38];
  else
    stVar[38] = 0;

  // y39
  CurrentComp = 39;
  if (mask[39])
    stVar[39] = initVals[39];
  else
    stVar[39] = 0;

  // y40
  CurrentComp = 40;
  if (mask[40])
    stVar[40] = initVals[40];
  else
    stVar[40] = 0;

  // y41
  CurrentComp = 41;
  if (mask[41])
    stVar[41] = initVals[41];
  else
    stVar[41] = 0;

  // y42
  CurrentComp = 42;
  if (mask[42])
    stVar[42] = initVals[42];
  else
    stVar[42] = 0;

  // y43
  CurrentComp = 43;
  if (mask[43])
    stVar[43] = initVals[43];
  else
    stVar[43] = 0;

  // y44
  CurrentComp = 44;
  if (mask[44])
    stVar[44] = initVals[44];
  else
    stVar[44] = 0;

  // y45
  CurrentComp = 45;
  if (mask[45])
    stVar[45] = initVals[45];
  else
    stVar[45] = 0;

  // y46
  CurrentComp = 46;
  if (mask[46])
    stVar[46] = initVals[46];
  else
    stVar[46] = 0;

  // y47
  CurrentComp = 47;
  if (mask[47])
    stVar[47] = initVals[47];
  else
    stVar[47] = 0;

  // y48
  CurrentComp = 48;
  if (mask[48])
    stVar[48] = initVals[48];
  else
    stVar[48] = 0;

  // y49
  CurrentComp = 49;
  if (mask[49])
    stVar[49] = initVals[49];
  else
    stVar[49] = 0;

  // y50
  CurrentComp = 50;
  if (mask[50])
    stVar[50] = initVals[50];
  else
    stVar[50] = 0;

  // y51
  CurrentComp = 51;
  if (mask[51])
    stVar[51] = initVals[51];
  else
    stVar[51] = 0;

  // y52
  CurrentComp = 52;
  if (mask[52])
    stVar[52] = initVals[52];
  else
    stVar[52] = 0;

  // y53
  CurrentComp = 53;
  if (mask[53])
    stVar[53] = initVals[53];
  else
    stVar[53] = 0;

  // y54
  CurrentComp = 54;
  if (mask[54])
    stVar[54] = initVals[54];
  else
    stVar[54] = 0;

  // y55
  CurrentComp = 55;
  if (mask[55])
    stVar[55] = initVals[55];
  else
    stVar[55] = 0;

  // y56
  CurrentComp = 56;
  if (mask[56])
    stVar[56] = initVals[56];
  else
    stVar[56] = 0;

  // y57
  CurrentComp = 57;
  if (mask[57])
    stVar[57] = initVals[57];
  else
    stVar[57] = 0;

  // y58
  CurrentComp = 58;
  if (mask[58])
    stVar[58] = initVals[58];
  else
    stVar[58] = 0;

  // y59
  CurrentComp = 59;
  if (mask[59])
    stVar[59] = initVals[59];
  else
    stVar[59] = 0;

  // y60
  CurrentComp = 60;
  if (mask[60])
    stVar[60] = initVals[60];
  else
    stVar[60] = 0;

  // y61
  CurrentComp = 61;
  if (mask[61])
    stVar[61] = initVals[61];
  else
    stVar[61] = 0;

  // y62
  CurrentComp = 62;
  if (mask[62])
    stVar[62] = initVals[62];
  else
    stVar[62] = 0;

  // y63
  CurrentComp = 63;
  if (mask[63])
    stVar[63] = initVals[63];
  else
    stVar[63] = 0;

  // y64
  CurrentComp = 64;
  if (mask[64])
    stVar[64] = initVals[64];
  else
    stVar[64] = 0;

  // y65
  CurrentComp = 65;
  if (mask[65])
    stVar[65] = initVals[65];
  else
    stVar[65] = 0;

  // y66
  CurrentComp = 66;
  if (mask[66])
    stVar[66] = initVals[66];
  else
    stVar[66] = 0;

  // y67
  CurrentComp = 67;
  if (mask[67])
    stVar[67] = initVals[67];
  else
    stVar[67] = 0;

  // y68
  CurrentComp = 68;
  if (mask[68])
    stVar[68] = initVals[68];
  else
    stVar[68] = 0;

  // y69
  CurrentComp = 69;
  if (mask[69])
    stVar[69] = initVals[69];
  else
    stVar[69] = 0;

  // y70
  CurrentComp = 70;
  if (mask[70])
    stVar[70] = initVals[70];
  else
    stVar[70] = 0;

  // y71
  CurrentComp = 71;
  if (mask[71])
    stVar[71] = initVals[71];
  else
    stVar[71] = 0;

  // y72
  CurrentComp = 72;
  if (mask[72])
    stVar[72] = initVals[72];
  else
    stVar[72] = 0;

  // y73
  CurrentComp = 73;
  if (mask[73])
    stVar[73] = initVals[73];
  else
    stVar[73] = 0;

  // y74
  CurrentComp = 74;
  if (mask[74])
    stVar[74] = initVals[74];
  else
    stVar[74] = 0;

  // y75
  CurrentComp = 75;
  if (mask[75])
    stVar[75] = initVals[75];
  else
    stVar[75] = 0;

  // y76
  CurrentComp = 76;
  if (mask[76])
    stVar[76] = initVals[76];
  else
    stVar[76] = 0;

  // y77
  CurrentComp = 77;
  if (mask[77])
    stVar[77] = initVals[77];
  else
    stVar[77] = 0;

  // y78
  CurrentComp = 78;
  if (mask[78])
    stVar[78] = initVals[78];
  else
    stVar[78] = 0;

  // y79
  CurrentComp = 79;
  if (mask[79])
    stVar[79] = initVals[79];
  else
    stVar[79] = 0;

  // y80
  CurrentComp = 80;
  if (mask[80])
    stVar[80] = initVals[80];
  else
    stVar[80] = 0;

  // y81
  CurrentComp = 81;
  if (mask[81])
    stVar[81] = initVals[81];
  else
    stVar[81] = 0;

  // y82
  CurrentComp = 82;
  if (mask[82])
    stVar[82] = initVals[82];
  else
    stVar[82] = 0;

  // y83
  CurrentComp = 83;
  if (mask[83])
    stVar[83] = initVals[83];
  else
    stVar[83] = 0;

  // y84
  CurrentComp = 84;
  if (mask[84])
    stVar[84] = initVals[84];
  else
    stVar[84] = 0;

  // y85
  CurrentComp = 85;
  if (mask[85])
    stVar[85] = initVals[85];
  else
    stVar[85] = 0;

  // y86
  CurrentComp = 86;
  if (mask[86])
    stVar[86] = initVals[86];
  else
    stVar[86] = 0;

  // y87
  CurrentComp = 87;
  if (mask[87])
    stVar[87] = initVals[87];
  else
    stVar[87] = 0;

  // y88
  CurrentComp = 88;
  if (mask[88])
    stVar[88] = initVals[88];
  else
    stVar[88] = 0;

  // y89
  CurrentComp = 89;
  if (mask[89])
    stVar[89] = initVals[89];
  else
    stVar[89] = 0;

  // y90
  CurrentComp = 90;
  if (mask[90])
    stVar[90] = initVals[90];
  else
    stVar[90] = 0;

  // y91
  CurrentComp = 91;
  if (mask[91])
    stVar[91] = initVals[91];
  else
    stVar[91] = 0;

  // y92
  CurrentComp = 92;
  if (mask[92])
    stVar[92] = initVals[92];
  else
    stVar[92] = 0;

  // y93
  CurrentComp = 93;
  if (mask[93])
    stVar[93] = initVals[93];
  else
    stVar[93] = 0;

  // y94
  CurrentComp = 94;
  if (mask[94])
    stVar[94] = initVals[94];
  else
    stVar[94] = 0;

  // y95
  CurrentComp = 95;
  if (mask[95])
    stVar[95] = initVals[95];
  else
    stVar[95] = 0;

  // y96
  CurrentComp = 96;
  if (mask[96])
    stVar[96] = initVals[96];
  else
    stVar[96] = 0;

  // y97
  CurrentComp = 97;
  if (mask[97])
    stVar[97] = initVals[97];
  else
    stVar[97] = 0;

  // y98
  CurrentComp = 98;
  if (mask[98])
    stVar[98] = initVals[98];
  else
    stVar[98] = 0;

  // y99
  CurrentComp = 99;
  if (mask[99])
    stVar[99] = initVals[99];
  else
    stVar[99] = 0;

  // y100
  CurrentComp = 100;
  if (mask[100])
    stVar[100] = initVals[100];
  else
    stVar[100] = 0;

  // y101
  CurrentComp = 101;
  if (mask[101])
    stVar[101] = initVals[101];
  else
    stVar[101] = 0;

  // y102
  CurrentComp = 102;
  if (mask[102])
    stVar[102] = initVals[102];
  else
    stVar[102] = 0;

  // y103
  CurrentComp = 103;
  if (mask[103])
    stVar[103] = initVals[103];
  else
    stVar[103] = 0;

  // y104
  CurrentComp = 104;
  if (mask[104])
    stVar[104] = initVals[104];
  else
    stVar[104] = 0;

  // y105
  CurrentComp = 105;
  if (mask[105])
    stVar[105] = initVals[105];
  else
    stVar[105] = 0;

  // y106
  CurrentComp = 106;
  if (mask[106])
    stVar[106] = initVals[106];
  else
    stVar[106] = 0;

  // y107
  CurrentComp = 107;
  if (mask[107])
    stVar[107] = initVals[107];
  else
    stVar[107] = 0;

  // y108
  CurrentComp = 108;
  if (mask[108])
    stVar[108] = initVals[108];
  else
    stVar[108] = 0;

  // y109
  CurrentComp = 109;
  if (mask[109])
    stVar[109] = initVals[109];
  else
    stVar[109] = 0;

  // y110
  CurrentComp = 110;
  if (mask[110])
    stVar[110] = initVals[110];
  else
    stVar[110] = 0;

  // y111
  CurrentComp = 111;
  if (mask[111])
    stVar[111] = initVals[111];
  else
    stVar[111] = 0;

  // y112
  CurrentComp = 112;
  if (mask[112])
    stVar[112] = initVals[112];
  else
    stVar[112] = 0;

  // y113
  CurrentComp = 113;
  if (mask[113])
    stVar[113] = initVals[113];
  else
    stVar[113] = 0;

  // y114
  CurrentComp = 114;
  if (mask[114])
    stVar[114] = initVals[114];
  else
    stVar[114] = 0;

  // y115
  CurrentComp = 115;
  if (mask[115])
    stVar[115] = initVals[115];
  else
    stVar[115] = 0;

  // y116
  CurrentComp = 116;
  if (mask[116])
    stVar[116] = initVals[116];
  else
    stVar[116] = 0;

  // y117
  CurrentComp = 117;
  if (mask[117])
    stVar[117] = initVals[117];
  else
    stVar[117] = 0;

  // y118
  CurrentComp = 118;
  if (mask[118])
    stVar[118] = initVals[118];
  else
    stVar[118] = 0;

  // y119
  CurrentComp = 119;
  if (mask[119])
    stVar[119] = initVals[119];
  else
    stVar[119] = 0;

  // y120
  CurrentComp = 120;
  if (mask[120])
    stVar[120] = initVals[120];
  else
    stVar[120] = 0;

  // y121
  CurrentComp = 121;
  if (mask[121])
    stVar[121] = initVals[121];
  else
    stVar[121] = 0;

  // y122
  CurrentComp = 122;
  if (mask[122])
    stVar[122] = initVals[122];
  else
    stVar[122] = 0;

  // y123
  CurrentComp = 123;
  if (mask[123])
    stVar[123] = initVals[123];
  else
    stVar[123] = 0;

  // y124
  CurrentComp = 124;
  if (mask[124])
    stVar[124] = initVals[124];
  else
    stVar[124] = 0;

  // y125
  CurrentComp = 125;
  if (mask[125])
    stVar[125] = initVals[125];
  else
    stVar[125] = 0;

  // y126
  CurrentComp = 126;
  if (mask[126])
    stVar[126] = initVals[126];
  else
    stVar[126] = 0;

  // y127
  CurrentComp = 127;
  if (mask[127])
    stVar[127] = initVals[127];
  else
    stVar[127] = 0;

  // y128
  CurrentComp = 128;
  if (mask[128])
    stVar[128] = initVals[128];
  else
    stVar[128] = 0;

  // y129
  CurrentComp = 129;
  if (mask[129])
    stVar[129] = initVals[129];
  else
    stVar[129] = 0;

  // y130
  CurrentComp = 130;
  if (mask[130])
    stVar[130] = initVals[130];
  else
    stVar[130] = 0;

  // y131
  CurrentComp = 131;
  if (mask[131])
    stVar[131] = initVals[131];
  else
    stVar[131] = 0;

  // y132
  CurrentComp = 132;
  if (mask[132])
    stVar[132] = initVals[132];
  else
    stVar[132] = 0;

  // y133
  CurrentComp = 133;
  if (mask[133])
    stVar[133] = initVals[133];
  else
    stVar[133] = 0;

  // y134
  CurrentComp = 134;
  if (mask[134])
    stVar[134] = initVals[134];
  else
    stVar[134] = 0;

  // y135
  CurrentComp = 135;
  if (mask[135])
    stVar[135] = initVals[135];
  else
    stVar[135] = 0;

  // y136
  CurrentComp = 136;
  if (mask[136])
    stVar[136] = initVals[136];
  else
    stVar[136] = 0;

  // y137
  CurrentComp = 137;
  if (mask[137])
    stVar[137] = initVals[137];
  else
    stVar[137] = 0;

  // y138
  CurrentComp = 138;
  if (mask[138])
    stVar[138] = initVals[138];
  else
    stVar[138] = 0;

  // y139
  CurrentComp = 139;
  if (mask[139])
    stVar[139] = initVals[139];
  else
    stVar[139] = 0;

  // y140
  CurrentComp = 140;
  if (mask[140])
    stVar[140] = initVals[140];
  else
    stVar[140] = 0;

  // y141
  CurrentComp = 141;
  if (mask[141])
    stVar[141] = initVals[141];
  else
    stVar[141] = 0;

  // y142
  CurrentComp = 142;
  if (mask[142])
    stVar[142] = initVals[142];
  else
    stVar[142] = 0;

  // y143
  CurrentComp = 143;
  if (mask[143])
    stVar[143] = initVals[143];
  else
    stVar[143] = 0;

  // y144
  CurrentComp = 144;
  if (mask[144])
    stVar[144] = initVals[144];
  else
    stVar[144] = 0;

  // y145
  CurrentComp = 145;
  if (mask[145])
    stVar[145] = initVals[145];
  else
    stVar[145] = 0;

  // y146
  CurrentComp = 146;
  if (mask[146])
    stVar[146] = initVals[146];
  else
    stVar[146] = 0;

  // y147
  CurrentComp = 147;
  if (mask[147])
    stVar[147] = initVals[147];
  else
    stVar[147] = 0;

  // y148
  CurrentComp = 148;
  if (mask[148])
    stVar[148] = initVals[148];
  else
    stVar[148] = 0;

  // y149
  CurrentComp = 149;
  if (mask[149])
    stVar[149] = initVals[149];
  else
    stVar[149] = 0;

  // y150
  CurrentComp = 150;
  if (mask[150])
    stVar[150] = initVals[150];
  else
    stVar[150] = 0;

  // y151
  CurrentComp = 151;
  if (mask[151])
    stVar[151] = initVals[151];
  else
    stVar[151] = 0;

  // y152
  CurrentComp = 152;
  if (mask[152])
    stVar[152] = initVals[152];
  else
    stVar[152] = 0;

  // y153
  CurrentComp = 153;
  if (mask[153])
    stVar[153] = initVals[153];
  else
    stVar[153] = 0;

  // y154
  CurrentComp = 154;
  if (mask[154])
    stVar[154] = initVals[154];
  else
    stVar[154] = 0;

  // y155
  CurrentComp = 155;
  if (mask[155])
    stVar[155] = initVals[155];
  else
    stVar[155] = 0;

  // y156
  CurrentComp = 156;
  if (mask[156])
    stVar[156] = initVals[156];
  else
    stVar[156] = 0;

  // y157
  CurrentComp = 157;
  if (mask[157])
    stVar[157] = initVals[157];
  else
    stVar[157] = 0;

  // y158
  CurrentComp = 158;
  if (mask[158])
    stVar[158] = initVals[158];
  else
    stVar[158] = 0;

  // y159
  CurrentComp = 159;
  if (mask[159])
    stVar[159] = initVals[159];
  else
    stVar[159] = 0;

  // y160
  CurrentComp = 160;
  if (mask[160])
    stVar[160] = initVals[160];
  else
    stVar[160] = 0;

  // y161
  CurrentComp = 161;
  if (mask[161])
    stVar[161] = initVals[161];
  else
    stVar[161] = 0;

  // y162
  CurrentComp = 162;
  if (mask[162])
    stVar[162] = initVals[162];
  else
    stVar[162] = 0;

  // y163
  CurrentComp = 163;
  if (mask[163])
    stVar[163] = initVals[163];
  else
    stVar[163] = 0;

  // y164
  CurrentComp = 164;
  if (mask[164])
    stVar[164] = initVals[164];
  else
    stVar[164] = 0;

  // y165
  CurrentComp = 165;
  if (mask[165])
    stVar[165] = initVals[165];
  else
    stVar[165] = 0;

  // y166
  CurrentComp = 166;
  if (mask[166])
    stVar[166] = initVals[166];
  else
    stVar[166] = 0;

  // y167
  CurrentComp = 167;
  if (mask[167])
    stVar[167] = initVals[167];
  else
    stVar[167] = 0;

  // y168
  CurrentComp = 168;
  if (mask[168])
    stVar[168] = initVals[168];
  else
    stVar[168] = 0;

  // y169
  CurrentComp = 169;
  if (mask[169])
    stVar[169] = initVals[169];
  else
    stVar[169] = 0;

  // y170
  CurrentComp = 170;
  if (mask[170])
    stVar[170] = initVals[170];
  else
    stVar[170] = 0;

  // y171
  CurrentComp = 171;
  if (mask[171])
    stVar[171] = initVals[171];
  else
    stVar[171] = 0;

  // y172
  CurrentComp = 172;
  if (mask[172])
    stVar[172] = initVals[172];
  else
    stVar[172] = 0;

  // y173
  CurrentComp = 173;
  if (mask[173])
    stVar[173] = initVals[173];
  else
    stVar[173] = 0;

  // y174
  CurrentComp = 174;
  if (mask[174])
    stVar[174] = initVals[174];
  else
    stVar[174] = 0;

  // y175
  CurrentComp = 175;
  if (mask[175])
    stVar[175] = initVals[175];
  else
    stVar[175] = 0;

  // y176
  CurrentComp = 176;
  if (mask[176])
    stVar[176] = initVals[176];
  else
    stVar[176] = 0;

  // y177
  CurrentComp = 177;
  if (mask[177])
    stVar[177] = initVals[177];
  else
    stVar[177] = 0;

  // y178
  CurrentComp = 178;
  if (mask[178])
    stVar[178] = initVals[178];
  else
    stVar[178] = 0;

  // y179
  CurrentComp = 179;
  if (mask[179])
    stVar[179] = initVals[179];
  else
    stVar[179] = 0;

  // y180
  CurrentComp = 180;
  if (mask[180])
    stVar[180] = initVals[180];
  else
    stVar[180] = 0;

  // y181
  CurrentComp = 181;
  if (mask[181])
    stVar[181] = initVals[181];
  else
    stVar[181] = 0;

  // y182
  CurrentComp = 182;
  if (mask[182])
    stVar[182] = initVals[182];
  else
    stVar[182] = 0;

  // y183
  CurrentComp = 183;
  if (mask[183])
    stVar[183] = initVals[183];
  else
    stVar[183] = 0;

  // y184
  CurrentComp = 184;
  if (mask[184])
    stVar[184] = initVals[184];
  else
    stVar[184] = 0;

  // y185
  CurrentComp = 185;
  if (mask[185])
    stVar[185] = initVals[185];
  else
    stVar[185] = 0;

  // y186
  CurrentComp = 186;
  if (mask[186])
    stVar[186] = initVals[186];
  else
    stVar[186] = 0;

  // y187
  CurrentComp = 187;
  if (mask[187])
    stVar[187] = initVals[187];
  else
    stVar[187] = 0;

  // y188
  CurrentComp = 188;
  if (mask[188])
    stVar[188] = initVals[188];
  else
    stVar[188] = 0;

  // y189
  CurrentComp = 189;
  if (mask[189])
    stVar[189] = initVals[189];
  else
    stVar[189] = 0;

  // y190
  CurrentComp = 190;
  if (mask[190])
    stVar[190] = initVals[190];
  else
    stVar[190] = 0;

  // y191
  CurrentComp = 191;
  if (mask[191])
    stVar[191] = initVals[191];
  else
    stVar[191] = 0;

  // y192
  CurrentComp = 192;
  if (mask[192])
    stVar[192] = initVals[192];
  else
    stVar[192] = 0;

  // y193
  CurrentComp = 193;
  if (mask[193])
    stVar[193] = initVals[193];
  else
    stVar[193] = 0;

  // y194
  CurrentComp = 194;
  if (mask[194])
    stVar[194] = initVals[194];
  else
    stVar[194] = 0;

  // y195
  CurrentComp = 195;
  if (mask[195])
    stVar[195] = initVals[195];
  else
    stVar[195] = 0;

  // y196
  CurrentComp = 196;
  if (mask[196])
    stVar[196] = initVals[196];
  else
    stVar[196] = 0;

  // y197
  CurrentComp = 197;
  if (mask[197])
    stVar[197] = initVals[197];
  else
    stVar[197] = 0;

  // y198
  CurrentComp = 198;
  if (mask[198])
    stVar[198] = initVals[198];
  else
    stVar[198] = 0;

  // y199
  CurrentComp = 199;
  if (mask[199])
    stVar[199] = initVals[199];
  else
    stVar[199] = 0;

  // y200
  CurrentComp = 200;
  if (mask[200])
    stVar[200] = initVals[200];
  else
    stVar[200] = 0;
}

template <class TComponent>
void ModelCalculateAuxVars(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                           const double* spIn, double* __restrict auxVar, double* __restrict tabVar, double* spVar,
                           int32_t phase)
{
}

template <class TComponent>
void ModelCalculateDerivs(TComponent& CurrentComp, const double* __restrict parCon, const double* __restrict stVar,
                          const double* __restrict auxVar, const double* __restrict tabVar,
                          const double* __restrict spVar, double* __restrict rateVar)
{

  // y1
  CurrentComp = 1;
  {
    rateVar[1] =
      parCon[1]-stVar[1];
  }

  // y2
  CurrentComp = 2;
  {
    rateVar[2] =
      stVar[1]-stVar[2];
  }

  // y3
  CurrentComp = 3;
  {
    rateVar[3] =
      stVar[2]-stVar[3];
  }

  // y4
  CurrentComp = 4;
  {
    rateVar[4] =
      stVar[3]-stVar[4];
  }

  // y5
  CurrentComp = 5;
  {
    rateVar[5] =
      stVar[4]-stVar[5];
  }

  // y6
  CurrentComp = 6;
  {
    rateVar[6] =
      stVar[5]-stVar[6];
  }

  // y7
  CurrentComp = 7;
  {
    rateVar[7] =
      stVar[6]-stVar[7];
  }

  // y8
  CurrentComp = 8;
  {
    rateVar[8] =
      stVar[7]-stVar[8];
  }

  // y9
  CurrentComp = 9;
  {
    rateVar[9] =
      stVar[8]-stVar[9];
  }

  // y10
  CurrentComp = 10;
  {
    rateVar[10] =
      stVar[9]-stVar[10];
  }

  // y11
  CurrentComp = 11;
  {
    rateVar[11] =
      stVar[10]-stVar[11];
  }

  // y12
  CurrentComp = 12;
  {
    rateVar[12] =
      stVar[11]-stVar[12];
  }

  // y13
  CurrentComp = 13;
  {
    rateVar[13] =
      stVar[12]-stVar[13];
  }

  // y14
  CurrentComp = 14;
  {
    rateVar[14] =
      stVar[13]-stVar[14];
  }

  // y15
  CurrentComp = 15;
  {
    rateVar[15] =
      stVar[14]-stVar[15];
  }

  // y16
  CurrentComp = 16;
  {
    rateVar[16] =
      stVar[15]-stVar[16];
  }

  // y17
  CurrentComp = 17;
  {
    rateVar[17] =
      stVar[16]-stVar[17];
  }

  // y18
  CurrentComp = 18;
  {
    rateVar[18] =
      stVar[17]-stVar[18];
  }

  // y19
  CurrentComp = 19;
  {
    rateVar[19] =
      stVar[18]-stVar[19];
  }

  // y20
  CurrentComp = 20;
  {
    rateVar[20] =
      stVar[19]-stVar[20];
  }

  // y21
  CurrentComp = 21;
  {
    rateVar[21] =
      stVar[20]-stVar[21];
  }

  // y22
  CurrentComp = 22;
  {
    rateVar[22] =
      stVar[21]-stVar[22];
  }

  // y23
  CurrentComp = 23;
  {
    rateVar[23] =
      stVar[22]-stVar[23];
  }

  // y24
  CurrentComp = 24;
  {
    rateVar[24] =
      stVar[23]-stVar[24];
  }

  // y25
  CurrentComp = 25;
  {
    rateVar[25] =
      stVar[24]-stVar[25];
  }

  // y26
  CurrentComp = 26;
  {
    rateVar[26] =
      stVar[25]-stVar[26];
  }

  // y27
  CurrentComp = 27;
  {
    rateVar[27] =
      stVar[26]-stVar[27];
  }

  // y28
  CurrentComp = 28;
  {
    rateVar[28] =
      stVar[27]-stVar[28];
  }

  // y29
  CurrentComp = 29;
  {
    rateVar[29] =
      stVar[28]-stVar[29];
  }

  // y30
  CurrentComp = 30;
  {
    rateVar[30] =
      stVar[29]-stVar[30];
  }

  // y31
  CurrentComp = 31;
  {
    rateVar[31] =
      stVar[30]-stVar[31];
  }

  // y32
  CurrentComp = 32;
  {
    rateVar[32] =
      stVar[31]-stVar[32];
  }

  // y33
  CurrentComp = 33;
  {
    rateVar[33] =
      stVar[32]-stVar[33];
  }

  // y34
  CurrentComp = 34;
  {
    rateVar[34] =
      stVar[33]-stVar[34];
  }

  // y35
  CurrentComp = 35;
  {
    rateVar[35] =
      stVar[34]-stVar[35];
  }

  // y36
  CurrentComp = 36;
  {
    rateVar[36] =
      stVar[35]-stVar[36];
  }

  // y37
  CurrentComp = 37;
  {
    rateVar[37] =
      stVar[36]-stVar[37];
  }

  // y38
  CurrentComp = 38;
  {
    rateVar[38] =
      stVar[37]-stVar[38];
  }

  // y39
  CurrentComp = 39;
  {
    rateVar[39] =
      stVar[38]-stVar[39];
  }

  // y40
  CurrentComp = 40;
  {
    rateVar[40] =
      stVar[39]-stVar[40];
  }

  // y41
  CurrentComp = 41;
  {
    rateVar[41] =
      stVar[40]-stVar[41];
  }

  // y42
  CurrentComp = 42;
  {
    rateVar[42] =
      stVar[41]-stVar[42];
  }

  // y43
  CurrentComp = 43;
  {
    rateVar[43] =
      stVar[42]-stVar[43];
  }

  // y44
  CurrentComp = 44;
  {
    rateVar[44] =
      stVar[43]-stVar[44];
  }

  // y45
  CurrentComp = 45;
  {
    rateVar[45] =
      stVar[44]-stVar[45];
  }

  // y46
  CurrentComp = 46;
  {
    rateVar[46] =
      stVar[45]-stVar[46];
  }

  // y47
  CurrentComp = 47;
  {
    rateVar[47] =
      stVar[46]-stVar[47];
  }

  // y48
  CurrentComp = 48;
  {
    rateVar[48] =
      stVar[47]-stVar[48];
  }

  // y49
  CurrentComp = 49;
  {
    rateVar[49] =
      stVar[48]-stVar[49];
  }

  // y50
  CurrentComp = 50;
  {
    rateVar[50] =
      stVar[49]-stVar[50];
  }

  // y51
  CurrentComp = 51;
  {
    rateVar[51] =
      stVar[50]-stVar[51];
  }

  // y52
  CurrentComp = 52;
  {
    rateVar[52] =
      stVar[51]-stVar[52];
  }

  // y53
  CurrentComp = 53;
  {
    rateVar[53] =
      stVar[52]-stVar[53];
  }

  // y54
  CurrentComp = 54;
  {
    rateVar[54] =
      stVar[53]-stVar[54];
  }

  // y55
  CurrentComp = 55;
  {
    rateVar[55] =
      stVar[54]-stVar[55];
  }

  // y56
  CurrentComp = 56;
  {
    rateVar[56] =
      stVar[55]-stVar[56];
  }

  // y57
  CurrentComp = 57;
  {
    rateVar[57] =
      stVar[56]-stVar[57];
  }

  // y58
  CurrentComp = 58;
  {
    rateVar[58] =
      stVar[57]-stVar[58];
  }

  // y59
  CurrentComp = 59;
  {
    rateVar[59] =
      stVar[58]-stVar[59];
  }

  // y60
  CurrentComp = 60;
  {
    rateVar[60] =
      stVar[59]-stVar[60];
  }

  // y61
  CurrentComp = 61;
  {
    rateVar[61] =
      stVar[60]-stVar[61];
  }

  // y62
  CurrentComp = 62;
  {
    rateVar[62] =
      stVar[61]-stVar[62];
  }

  // y63
  CurrentComp = 63;
  {
    rateVar[63] =
      stVar[62]-stVar[63];
  }

  // y64
  CurrentComp = 64;
  {
    rateVar[64] =
      stVar[63]-stVar[64];
  }

  // y65
  CurrentComp = 65;
  {
    rateVar[65] =
      stVar[64]-stVar[65];
  }

  // y66
  CurrentComp = 66;
  {
    rateVar[66] =
      stVar[65]-stVar[66];
  }

  // y67
  CurrentComp = 67;
  {
    rateVar[67] =
      stVar[66]-stVar[67];
  }

  // y68
  CurrentComp = 68;
  {
    rateVar[68] =
      stVar[67]-stVar[68];
  }

  // y69
  CurrentComp = 69;
  {
    rateVar[69] =
      stVar[68]-stVar[69];
  }

  // y70
  CurrentComp = 70;
  {
    rateVar[70] =
      stVar[69]-stVar[70];
  }

  // y71
  CurrentComp = 71;
  {
    rateVar[71] =
      stVar[70]-stVar[71];
  }

  // y72
  CurrentComp = 72;
  {
    rateVar[72] =
      stVar[71]-stVar[72];
  }

  // y73
  CurrentComp = 73;
  {
    rateVar[73] =
      stVar[72]-stVar[73];
  }

  // y74
  CurrentComp = 74;
  {
    rateVar[74] =
      stVar[73]-stVar[74];
  }

  // y75
  CurrentComp = 75;
  {
    rateVar[75] =
      stVar[74]-stVar[75];
  }

  // y76
  CurrentComp = 76;
  {
    rateVar[76] =
      stVar[75]-stVar[76];
  }

  // y77
  CurrentComp = 77;
  {
    rateVar[77] =
      stVar[76]-stVar[77];
  }

  // y78
  CurrentComp = 78;
  {
    rateVar[78] =
      stVar[77]-stVar[78];
  }

  // y79
  CurrentComp = 79;
  {
    rateVar[79] =
      stVar[78]-stVar[79];
  }

  // y80
  CurrentComp = 80;
  {
    rateVar[80] =
      stVar[79]-stVar[80];
  }

  // y81
  CurrentComp = 81;
  {
    rateVar[81] =
      stVar[80]-stVar[81];
  }

  // y82
  CurrentComp = 82;
  {
    rateVar[82] =
      stVar[81]-stVar[82];
  }

  // y83
  CurrentComp = 83;
  {
    rateVar[83] =
      stVar[82]-stVar[83];
  }

  // y84
  CurrentComp = 84;
  {
    rateVar[84] =
      stVar[83]-stVar[84];
  }

  // y85
  CurrentComp = 85;
  {
    rateVar[85] =
      stVar[84]-stVar[85];
  }

  // y86
  CurrentComp = 86;
  {
    rateVar[86] =
      stVar[85]-stVar[86];
  }

  // y87
  CurrentComp = 87;
  {
    rateVar[87] =
      stVar[86]-stVar[87];
  }

  // y88
  CurrentComp = 88;
  {
    rateVar[88] =
      stVar[87]-stVar[88];
  }

  // y89
  CurrentComp = 89;
  {
    rateVar[89] =
      stVar[88]-stVar[89];
  }

  // y90
  CurrentComp = 90;
  {
    rateVar[90] =
      stVar[89]-stVar[90];
  }

  // y91
  CurrentComp = 91;
  {
    rateVar[91] =
      stVar[90]-stVar[91];
  }

  // y92
  CurrentComp = 92;
  {
    rateVar[92] =
      stVar[91]-stVar[92];
  }

  // y93
  CurrentComp = 93;
  {
    rateVar[93] =
      stVar[92]-stVar[93];
  }

  // y94
  CurrentComp = 94;
  {
    rateVar[94] =
      stVar[93]-stVar[94];
  }

  // y95
  CurrentComp = 95;
  {
    rateVar[95] =
      stVar[94]-stVar[95];
  }

  // y96
  CurrentComp = 96;
  {
    rateVar[96] =
      stVar[95]-stVar[96];
  }

  // y97
  CurrentComp = 97;
  {
    rateVar[97] =
      stVar[96]-stVar[97];
  }

  // y98
  CurrentComp = 98;
  {
    rateVar[98] =
      stVar[97]-stVar[98];
  }

  // y99
  CurrentComp = 99;
  {
    rateVar[99] =
      stVar[98]-stVar[99];
  }

  // y100
  CurrentComp = 100;
  {
    rateVar[100] =
      stVar[99]-stVar[100];
  }

  // y101
  CurrentComp = 101;
  {
    rateVar[101] =
      stVar[100]-stVar[101];
  }

  // y102
  CurrentComp = 102;
  {
    rateVar[102] =
      stVar[101]-stVar[102];
  }

  // y103
  CurrentComp = 103;
  {
    rateVar[103] =
      stVar[102]-stVar[103];
  }

  // y104
  CurrentComp = 104;
  {
    rateVar[104] =
      stVar[103]-stVar[104];
  }

  // y105
  CurrentComp = 105;
  {
    rateVar[105] =
      stVar[104]-stVar[105];
  }

  // y106
  CurrentComp = 106;
  {
    rateVar[106] =
      stVar[105]-stVar[106];
  }

  // y107
  CurrentComp = 107;
  {
    rateVar[107] =
      stVar[106]-stVar[107];
  }

  // y108
  CurrentComp = 108;
  {
    rateVar[108] =
      stVar[107]-stVar[108];
  }

  // y109
  CurrentComp = 109;
  {
    rateVar[109] =
      stVar[108]-stVar[109];
  }

  // y110
  CurrentComp = 110;
  {
    rateVar[110] =
      stVar[109]-stVar[110];
  }

  // y111
  CurrentComp = 111;
  {
    rateVar[111] =
      stVar[110]-stVar[111];
  }

  // y112
  CurrentComp = 112;
  {
    rateVar[112] =
      stVar[111]-stVar[112];
  }

  // y113
  CurrentComp = 113;
  {
    rateVar[113] =
      stVar[112]-stVar[113];
  }

  // y114
  CurrentComp = 114;
  {
    rateVar[114] =
      stVar[113]-stVar[114];
  }

  // y115
  CurrentComp = 115;
  {
    rateVar[115] =
      stVar[114]-stVar[115];
  }

  // y116
  CurrentComp = 116;
  {
    rateVar[116] =
      stVar[115]-stVar[116];
  }

  // y117
  CurrentComp = 117;
  {
    rateVar[117] =
      stVar[116]-stVar[117];
  }

  // y118
  CurrentComp = 118;
  {
    rateVar[118] =
      stVar[117]-stVar[118];
  }

  // y119
  CurrentComp = 119;
  {
    rateVar[119] =
      stVar[118]-stVar[119];
  }

  // y120
  CurrentComp = 120;
  {
    rateVar[120] =
      stVar[119]-stVar[120];
  }

  // y121
  CurrentComp = 121;
  {
    rateVar[121] =
      stVar[120]-stVar[121];
  }

  // y122
  CurrentComp = 122;
  {
    rateVar[122] =
      stVar[121]-stVar[122];
  }

  // y123
  CurrentComp = 123;
  {
    rateVar[123] =
      stVar[122]-stVar[123];
  }

  // y124
  CurrentComp = 124;
  {
    rateVar[124] =
      stVar[123]-stVar[124];
  }

  // y125
  CurrentComp = 125;
  {
    rateVar[125] =
      stVar[124]-stVar[125];
  }

  // y126
  CurrentComp = 126;
  {
    rateVar[126] =
      stVar[125]-stVar[126];
  }

  // y127
  CurrentComp = 127;
  {
    rateVar[127] =
      stVar[126]-stVar[127];
  }

  // y128
  CurrentComp = 128;
  {
    rateVar[128] =
      stVar[127]-stVar[128];
  }

  // y129
  CurrentComp = 129;
  {
    rateVar[129] =
      stVar[128]-stVar[129];
  }

  // y130
  CurrentComp = 130;
  {
    rateVar[130] =
      stVar[129]-stVar[130];
  }

  // y131
  CurrentComp = 131;
  {
    rateVar[131] =
      stVar[130]-stVar[131];
  }

  // y132
  CurrentComp = 132;
  {
    rateVar[132] =
      stVar[131]-stVar[132];
  }

  // y133
  CurrentComp = 133;
  {
    rateVar[133] =
      stVar[132]-stVar[133];
  }

  // y134
  CurrentComp = 134;
  {
    rateVar[134] =
      stVar[133]-stVar[134];
  }

  // y135
  CurrentComp = 135;
  {
    rateVar[135] =
      stVar[134]-stVar[135];
  }

  // y136
  CurrentComp = 136;
  {
    rateVar[136] =
      stVar[135]-stVar[136];
  }

  // y137
  CurrentComp = 137;
  {
    rateVar[137] =
      stVar[136]-stVar[137];
  }

  // y138
  CurrentComp = 138;
  {
    rateVar[138] =
      stVar[137]-stVar[138];
  }

  // y139
  CurrentComp = 139;
  {
    rateVar[139] =
      stVar[138]-stVar[139];
  }

  // y140
  CurrentComp = 140;
  {
    rateVar[140] =
      stVar[139]-stVar[140];
  }

  // y141
  CurrentComp = 141;
  {
    rateVar[141] =
      stVar[140]-stVar[141];
  }

  // y142
  CurrentComp = 142;
  {
    rateVar[142] =
      stVar[141]-stVar[142];
  }

  // y143
  CurrentComp = 143;
  {
    rateVar[143] =
      stVar[142]-stVar[143];
  }

  // y144
  CurrentComp = 144;
  {
    rateVar[144] =
      stVar[143]-stVar[144];
  }

  // y145
  CurrentComp = 145;
  {
    rateVar[145] =
      stVar[144]-stVar[145];
  }

  // y146
  CurrentComp = 146;
  {
    rateVar[146] =
      stVar[145]-stVar[146];
  }

  // y147
  CurrentComp = 147;
  {
    rateVar[147] =
      stVar[146]-stVar[147];
  }

  // y148
  CurrentComp = 148;
  {
    rateVar[148] =
      stVar[147]-stVar[148];
  }

  // y149
  CurrentComp = 149;
  {
    rateVar[149] =
      stVar[148]-stVar[149];
  }

  // y150
  CurrentComp = 150;
  {
    rateVar[150] =
      stVar[149]-stVar[150];
  }

  // y151
  CurrentComp = 151;
  {
    rateVar[151] =
      stVar[150]-stVar[151];
  }

  // y152
  CurrentComp = 152;
  {
    rateVar[152] =
      stVar[151]-stVar[152];
  }

  // y153
  CurrentComp = 153;
  {
    rateVar[153] =
      stVar[152]-stVar[153];
  }

  // y154
  CurrentComp = 154;
  {
    rateVar[154] =
      stVar[153]-stVar[154];
  }

  // y155
  CurrentComp = 155;
  {
    rateVar[155] =
      stVar[154]-stVar[155];
  }

  // y156
  CurrentComp = 156;
  {
    rateVar[156] =
      stVar[155]-stVar[156];
  }

  // y157
  CurrentComp = 157;
  {
    rateVar[157] =
      stVar[156]-stVar[157];
  }

  // y158
  CurrentComp = 158;
  {
    rateVar[158] =
      stVar[157]-stVar[158];
  }

  // y159
  CurrentComp = 159;
  {
    rateVar[159] =
      stVar[158]-stVar[159];
  }

  // y160
  CurrentComp = 160;
  {
    rateVar[160] =
      stVar[159]-stVar[160];
  }

  // y161
  CurrentComp = 161;
  {
    rateVar[161] =
      stVar[160]-stVar[161];
  }

  // y162
  CurrentComp = 162;
  {
    rateVar[162] =
      stVar[161]-stVar[162];
  }

  // y163
  CurrentComp = 163;
  {
    rateVar[163] =
      stVar[162]-stVar[163];
  }

  // y164
  CurrentComp = 164;
  {
    rateVar[164] =
      stVar[163]-stVar[164];
  }

  // y165
  CurrentComp = 165;
  {
    rateVar[165] =
      stVar[164]-stVar[165];
  }

  // y166
  CurrentComp = 166;
  {
    rateVar[166] =
      stVar[165]-stVar[166];
  }

  // y167
  CurrentComp = 167;
  {
    rateVar[167] =
      stVar[166]-stVar[167];
  }

  // y168
  CurrentComp = 168;
  {
    rateVar[168] =
      stVar[167]-stVar[168];
  }

  // y169
  CurrentComp = 169;
  {
    rateVar[169] =
      stVar[168]-stVar[169];
  }

  // y170
  CurrentComp = 170;
  {
    rateVar[170] =
      stVar[169]-stVar[170];
  }

  // y171
  CurrentComp = 171;
  {
    rateVar[171] =
      stVar[170]-stVar[171];
  }

  // y172
  CurrentComp = 172;
  {
    rateVar[172] =
      stVar[171]-stVar[172];
  }

  // y173
  CurrentComp = 173;
  {
    rateVar[173] =
      stVar[172]-stVar[173];
  }

  // y174
  CurrentComp = 174;
  {
    rateVar[174] =
      stVar[173]-stVar[174];
  }

  // y175
  CurrentComp = 175;
  {
    rateVar[175] =
      stVar[174]-stVar[175];
  }

  // y176
  CurrentComp = 176;
  {
    rateVar[176] =
      stVar[175]-stVar[176];
  }

  // y177
  CurrentComp = 177;
  {
    rateVar[177] =
      stVar[176]-stVar[177];
  }

  // y178
  CurrentComp = 178;
  {
    rateVar[178] =
      stVar[177]-stVar[178];
  }

  // y179
  CurrentComp = 179;
  {
    rateVar[179] =
      stVar[178]-stVar[179];
  }

  // y180
  CurrentComp = 180;
  {
    rateVar[180] =
      stVar[179]-stVar[180];
  }

  // y181
  CurrentComp = 181;
  {
    rateVar[181] =
      stVar[180]-stVar[181];
  }

  // y182
  CurrentComp = 182;
  {
    rateVar[182] =
      stVar[181]-stVar[182];
  }

  // y183
  CurrentComp = 183;
  {
    rateVar[183] =
      stVar[182]-stVar[183];
  }

  // y184
  CurrentComp = 184;
  {
    rateVar[184] =
      stVar[183]-stVar[184];
  }

  // y185
  CurrentComp = 185;
  {
    rateVar[185] =
      stVar[184]-stVar[185];
  }

  // y186
  CurrentComp = 186;
  {
    rateVar[186] =
      stVar[185]-stVar[186];
  }

  // y187
  CurrentComp = 187;
  {
    rateVar[187] =
      stVar[186]-stVar[187];
  }

  // y188
  CurrentComp = 188;
  {
    rateVar[188] =
      stVar[187]-stVar[188];
  }

  // y189
  CurrentComp = 189;
  {
    rateVar[189] =
      stVar[188]-stVar[189];
  }

  // y190
  CurrentComp = 190;
  {
    rateVar[190] =
      stVar[189]-stVar[190];
  }

  // y191
  CurrentComp = 191;
  {
    rateVar[191] =
      stVar[190]-stVar[191];
  }

  // y192
  CurrentComp = 192;
  {
    rateVar[192] =
      stVar[191]-stVar[192];
  }

  // y193
  CurrentComp = 193;
  {
    rateVar[193] =
      stVar[192]-stVar[193];
  }

  // y194
  CurrentComp = 194;
  {
    rateVar[194] =
      stVar[193]-stVar[194];
  }

  // y195
  CurrentComp = 195;
  {
    rateVar[195] =
      stVar[194]-stVar[195];
  }

  // y196
  CurrentComp = 196;
  {
    rateVar[196] =
      stVar[195]-stVar[196];
  }

  // y197
  CurrentComp = 197;
  {
    rateVar[197] =
      stVar[196]-stVar[197];
  }

  // y198
  CurrentComp = 198;
  {
    rateVar[198] =
      stVar[197]-stVar[198];
  }

  // y199
  CurrentComp = 199;
  {
    rateVar[199] =
      stVar[198]-stVar[199];
  }

  // y200
  CurrentComp = 200;
  {
    rateVar[200] =
      stVar[199]-stVar[200];
  }
}

int32_t ModelChecksum()
{
  return 200200;
}

int32_t SizeSt()
{
  return 200;
}

int32_t SizeAv()
{
  return 0;
}

int32_t SizePs()
{
  return 0;
}

int32_t SizeCP()
{
  return 1;
}

int32_t SizeTa()
{
  return 0;
}

int32_t SizeSp()
{
  return 0;
}

int32_t SizeSpEx()
{
  return 0;
}

int32_t SizeSpDelay()
{
  return 0;
}

int32_t SizeOut()
{
  return 205;
}

int32_t OffsetSt()
{
  return 0;
}

int32_t OffsetAv()
{
  return 201;
}

int32_t OffsetCP()
{
  return 203;
}

int32_t OffsetTa()
{
  return 202;
}

int32_t OffsetSp()
{
  return 205;
}

bool MinDefined(int32_t varNumber)
{
  switch (varNumber) {
  }
  return false;
}

bool MaxDefined(int32_t varNumber)
{
  switch (varNumber) {
  }
  return false;
}

bool DefaultFixed(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return true;
  case 2 : return true;
  case 3 : return true;
  case 4 : return true;
  case 5 : return true;
  case 6 : return true;
  case 7 : return true;
  case 8 : return true;
  case 9 : return true;
  case 10 : return true;
  case 11 : return true;
  case 12 : return true;
  case 13 : return true;
  case 14 : return true;
  case 15 : return true;
  case 16 : return true;
  case 17 : return true;
  case 18 : return true;
  case 19 : return true;
  case 20 : return true;
  case 21 : return true;
  case 22 : return true;
  case 23 : return true;
  case 24 : return true;
  case 25 : return true;
  case 26 : return true;
  case 27 : return true;
  case 28 : return true;
  case 29 : return true;
  case 30 : return true;
  case 31 : return true;
  case 32 : return true;
  case 33 : return true;
  case 34 : return true;
  case 35 : return true;
  case 36 : return true;
  case 37 : return true;
  case 38 : return true;
  case 39 : return true;
  case 40 : return true;
  case 41 : return true;
  case 42 : return true;
  case 43 : return true;
  case 44 : return true;
  case 45 : return true;
  case 46 : return true;
  case 47 : return true;
  case 48 : return true;
  case 49 : return true;
  case 50 : return true;
  case 51 : return true;
  case 52 : return true;
  case 53 : return true;
  case 54 : return true;
  case 55 : return true;
  case 56 : return true;
  case 57 : return true;
  case 58 : return true;
  case 59 : return true;
  case 60 : return true;
  case 61 : return true;
  case 62 : return true;
  case 63 : return true;
  case 64 : return true;
  case 65 : return true;
  case 66 : return true;
  case 67 : return true;
  case 68 : return true;
  case 69 : return true;
  case 70 : return true;
  case 71 : return true;
  case 72 : return true;
  case 73 : return true;
  case 74 : return true;
  case 75 : return true;
  case 76 : return true;
  case 77 : return true;
  case 78 : return true;
  case 79 : return true;
  case 80 : return true;
  case 81 : return true;
  case 82 : return true;
  case 83 : return true;
  case 84 : return true;
  case 85 : return true;
  case 86 : return true;
  case 87 : return true;
  case 88 : return true;
  case 89 : return true;
  case 90 : return true;
  case 91 : return true;
  case 92 : return true;
  case 93 : return true;
  case 94 : return true;
  case 95 : return true;
  case 96 : return true;
  case 97 : return true;
  case 98 : return true;
  case 99 : return true;
  case 100 : return true;
  case 101 : return true;
  case 102 : return true;
  case 103 : return true;
  case 104 : return true;
  case 105 : return true;
  case 106 : return true;
  case 107 : return true;
  case 108 : return true;
  case 109 : return true;
  case 110 : return true;
  case 111 : return true;
  case 112 : return true;
  case 113 : return true;
  case 114 : return true;
  case 115 : return true;
  case 116 : return true;
  case 117 : return true;
  case 118 : return true;
  case 119 : return true;
  case 120 : return true;
  case 121 : return true;
  case 122 : return true;
  case 123 : return true;
  case 124 : return true;
  case 125 : return true;
  case 126 : return true;
  case 127 : return true;
  case 128 : return true;
  case 129 : return true;
  case 130 : return true;
  case 131 : return true;
  case 132 : return true;
  case 133 : return true;
  case 134 : return true;
  case 135 : return true;
  case 136 : return true;
  case 137 : return true;
  case 138 : return true;
  case 139 : return true;
  case 140 : return true;
  case 141 : return true;
  case 142 : return true;
  case 143 : return true;
  case 144 : return true;
  case 145 : return true;
  case 146 : return true;
  case 147 : return true;
  case 148 : return true;
  case 149 : return true;
  case 150 : return true;
  case 151 : return true;
  case 152 : return true;
  case 153 : return true;
  case 154 : return true;
  case 155 : return true;
  case 156 : return true;
  case 157 : return true;
  case 158 : return true;
  case 159 : return true;
  case 160 : return true;
  case 161 : return true;
  case 162 : return true;
  case 163 : return true;
  case 164 : return true;
  case 165 : return true;
  case 166 : return true;
  case 167 : return true;
  case 168 : return true;
  case 169 : return true;
  case 170 : return true;
  case 171 : return true;
  case 172 : return true;
  case 173 : return true;
  case 174 : return true;
  case 175 : return true;
  case 176 : return true;
  case 177 : return true;
  case 178 : return true;
  case 179 : return true;
  case 180 : return true;
  case 181 : return true;
  case 182 : return true;
  case 183 : return true;
  case 184 : return true;
  case 185 : return true;
  case 186 : return true;
  case 187 : return true;
  case 188 : return true;
  case 189 : return true;
  case 190 : return true;
  case 191 : return true;
  case 192 : return true;
  case 193 : return true;
  case 194 : return true;
  case 195 : return true;
  case 196 : return true;
  case 197 : return true;
  case 198 : return true;
  case 199 : return true;
  case 200 : return true;
  case 204 : return true;
  }
  return false;
}

double MinValue(int32_t varNumber)
{
  switch (varNumber) {
  }
  return NoMinimum;
}

double MaxValue(int32_t varNumber)
{
  switch (varNumber) {
  }
  return NoMaximum;
}

double DefaultValue(int32_t varNumber)
{
  switch (varNumber) {
  case 1 : return 0;
  case 2 : return 0;
  case 3 : return 0;
  case 4 : return 0;
  case 5 : return 0;
  case 6 : return 0;
  case 7 : return 0;
  case 8 : return 0;
  case 9 : return 0;
  case 10 : return 0;
  case 11 : return 0;
  case 12 : return 0;
  case 13 : return 0;
  case 14 : return 0;
  case 15 : return 0;
  case 16 : return 0;
  case 17 : return 0;
  case 18 : return 0;
  case 19 : return 0;
  case 20 : return 0;
  case 21 : return 0;
  case 22 : return 0;
  case 23 : return 0;
  case 24 : return 0;
  case 25 : return 0;
  case 26 : return 0;
  case 27 : return 0;
  case 28 : return 0;
  case 29 : return 0;
  case 30 : return 0;
  case 31 : return 0;
  case 32 : return 0;
  case 33 : return 0;
  case 34 : return 0;
  case 35 : return 0;
  case 36 : return 0;
  case 37 : return 0;
  case 38 : return 0;
  case 39 : return 0;
  case 40 : return 0;
  case 41 : return 0;
  case 42 : return 0;
  case 43 : return 0;
  case 44 : return 0;
  case 45 : return 0;
  case 46 : return 0;
  case 47 : return 0;
  case 48 : return 0;
  case 49 : return 0;
  case 50 : return 0;
  case 51 : return 0;
  case 52 : return 0;
  case 53 : return 0;
  case 54 : return 0;
  case 55 : return 0;
  case 56 : return 0;
  case 57 : return 0;
  case 58 : return 0;
  case 59 : return 0;
  case 60 : return 0;
  case 61 : return 0;
  case 62 : return 0;
  case 63 : return 0;
  case 64 : return 0;
  case 65 : return 0;
  case 66 : return 0;
  case 67 : return 0;
  case 68 : return 0;
  case 69 : return 0;
  case 70 : return 0;
  case 71 : return 0;
  case 72 : return 0;
  case 73 : return 0;
  case 74 : return 0;
  case 75 : return 0;
  case 76 : return 0;
  case 77 : return 0;
  case 78 : return 0;
  case 79 : return 0;
  case 80 : return 0;
  case 81 : return 0;
  case 82 : return 0;
  case 83 : return 0;
  case 84 : return 0;
  case 85 : return 0;
  case 86 : return 0;
  case 87 : return 0;
  case 88 : return 0;
  case 89 : return 0;
  case 90 : return 0;
  case 91 : return 0;
  case 92 : return 0;
  case 93 : return 0;
  case 94 : return 0;
  case 95 : return 0;
  case 96 : return 0;
  case 97 : return 0;
  case 98 : return 0;
  case 99 : return 0;
  case 100 : return 0;
  case 101 : return 0;
  case 102 : return 0;
  case 103 : return 0;
  case 104 : return 0;
  case 105 : return 0;
  case 106 : return 0;
  case 107 : return 0;
  case 108 : return 0;
  case 109 : return 0;
  case 110 : return 0;
  case 111 : return 0;
  case 112 : return 0;
  case 113 : return 0;
  case 114 : return 0;
  case 115 : return 0;
  case 116 : return 0;
  case 117 : return 0;
  case 118 : return 0;
  case 119 : return 0;
  case 120 : return 0;
  case 121 : return 0;
  case 122 : return 0;
  case 123 : return 0;
  case 124 : return 0;
  case 125 : return 0;
  case 126 : return 0;
  case 127 : return 0;
  case 128 : return 0;
  case 129 : return 0;
  case 130 : return 0;
  case 131 : return 0;
  case 132 : return 0;
  case 133 : return 0;
  case 134 : return 0;
  case 135 : return 0;
  case 136 : return 0;
  case 137 : return 0;
  case 138 : return 0;
  case 139 : return 0;
  case 140 : return 0;
  case 141 : return 0;
  case 142 : return 0;
  case 143 : return 0;
  case 144 : return 0;
  case 145 : return 0;
  case 146 : return 0;
  case 147 : return 0;
  case 148 : return 0;
  case 149 : return 0;
  case 150 : return 0;
  case 151 : return 0;
  case 152 : return 0;
  case 153 : return 0;
  case 154 : return 0;
  case 155 : return 0;
  case 156 : return 0;
  case 157 : return 0;
  case 158 : return 0;
  case 159 : return 0;
  case 160 : return 0;
  case 161 : return 0;
  case 162 : return 0;
  case 163 : return 0;
  case 164 : return 0;
  case 165 : return 0;
  case 166 : return 0;
  case 167 : return 0;
  case 168 : return 0;
  case 169 : return 0;
  case 170 : return 0;
  case 171 : return 0;
  case 172 : return 0;
  case 173 : return 0;
  case 174 : return 0;
  case 175 : return 0;
  case 176 : return 0;
  case 177 : return 0;
  case 178 : return 0;
  case 179 : return 0;
  case 180 : return 0;
  case 181 : return 0;
  case 182 : return 0;
  case 183 : return 0;
  case 184 : return 0;
  case 185 : return 0;
  case 186 : return 0;
  case 187 : return 0;
  case 188 : return 0;
  case 189 : return 0;
  case 190 : return 0;
  case 191 : return 0;
  case 192 : return 0;
  case 193 : return 0;
  case 194 : return 0;
  case 195 : return 0;
  case 196 : return 0;
  case 197 : return 0;
  case 198 : return 0;
  case 199 : return 0;
  case 200 : return 0;
  case 204 : return 1;
  }
  return NoDefault;
}

QUENTA_NO_SWITCHES
QUENTA_MODEL_ENTRY_POINTS

}  // namespace quenta
