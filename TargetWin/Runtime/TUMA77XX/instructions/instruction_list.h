// The instruction table's one row list: row number, mnemonic (exact, case counts),
// handler and operand signature. The table, the handler tokens, the look-up by name
// and the program assembler all come from it. Mnemonics that stand in two rows name
// the same handler in both.
//
// Rows whose family is not built yet name mvl_unbuilt, which does nothing.
//
// Operand signature: the record's operand words after the handler and next-record
// words, in record order, one token per word (a token with "*e" stands for e words).
//   B Y W L F T U  reference to one cell: boolean byte, eight booleans (8 bytes),
//                  signed 16-bit, signed 32-bit, float, text (18 bytes), unsigned
//                  32-bit (TIME, TOD, DATE, DT, clock and time-state cells)
//   K[e]           reference to an array of e cells of kind K, back to back
//   X              reference to memory whose size the row does not fix (a block's
//                  instance header, an archive area, a copy range); may be 0
//   X[e]           reference to e raw bytes (a block's parameter record)
//   K*e            e reference words, one cell of kind K each
//   #              inline 16-bit constant (low half of the word)
//   #x             inline 16-bit constant that later tokens use as the count x:
//                    #c  count word: low 15 bits the count, bit 15 inverts the result
//                    #m  mask: one word per set bit of bits 0..15
//                    #y  mask: one word per set bit of bits 0..7
//                    other letters: a signed count (0 or below counts as none)
//   ##x            inline 32-bit count
//   @              inline address of a record (a jump target)
//   -              a word the instruction does not read
//   ...            further words whose layout the instruction defines (constants
//                  and references), such as the transition descriptors of ABS
// e is a number, a count letter, or a number followed by a count letter (2n).
#pragma once

#define MVL_INSTRUCTION_ROWS(MVL_ROW) \
    MVL_ROW(  0, "JPZ", mvl_op_JPZ, "@ B") \
    MVL_ROW(  1, "NOP", mvl_op_NOP, "") \
    MVL_ROW(  2, "BEG", mvl_op_BEG, "") \
    MVL_ROW(  3, "END", mvl_op_END, "") \
    MVL_ROW(  4, "Init", mvl_op_Init, "B B") \
    MVL_ROW(  5, "SCHB", mvl_unbuilt, "B B B B") \
    MVL_ROW(  6, "FD01", mvl_op_FD01, "B B B") \
    MVL_ROW(  7, "FD10", mvl_op_FD10, "B B B") \
    MVL_ROW(  8, "FFR", mvl_op_FFR, "B B B") \
    MVL_ROW(  9, "FFS", mvl_op_FFS, "B B B") \
    MVL_ROW( 10, "AND", mvl_op_AND, "#c # B*c B") \
    MVL_ROW( 11, "OR", mvl_op_OR, "#c # B*c B") \
    MVL_ROW( 12, "Not", mvl_op_Not, "B B") \
    MVL_ROW( 13, "SHR", mvl_op_SHR, "B[8] W B[8]") \
    MVL_ROW( 14, "SHL", mvl_op_SHL, "B[8] W B[8]") \
    MVL_ROW( 15, "ROR", mvl_op_ROR, "B[8] W B[8]") \
    MVL_ROW( 16, "ROL", mvl_op_ROL, "B[8] W B[8]") \
    MVL_ROW( 17, "NEGW", mvl_unbuilt, "W W") \
    MVL_ROW( 18, "ADDW", mvl_unbuilt, "W W W") \
    MVL_ROW( 19, "SUBW", mvl_unbuilt, "W W W") \
    MVL_ROW( 20, "MULW", mvl_unbuilt, "W W W") \
    MVL_ROW( 21, "DIVW", mvl_unbuilt, "W W W") \
    MVL_ROW( 22, "MODW", mvl_unbuilt, "W W W") \
    MVL_ROW( 23, "VRZ", mvl_unbuilt, "- B B B B W B[2]") \
    MVL_ROW( 24, "CMPW", mvl_unbuilt, "W W B[4]") \
    MVL_ROW( 25, "BGW", mvl_unbuilt, "W W W W B B") \
    MVL_ROW( 26, "SCHW", mvl_unbuilt, "W W B W") \
    MVL_ROW( 27, "MUXW", mvl_unbuilt, "#n W[n] W W") \
    MVL_ROW( 28, "SHRW", mvl_unbuilt, "W W W") \
    MVL_ROW( 29, "SHLW", mvl_unbuilt, "W W W") \
    MVL_ROW( 30, "RORW", mvl_unbuilt, "W W W") \
    MVL_ROW( 31, "ROLW", mvl_unbuilt, "W W W") \
    MVL_ROW( 32, "ADDF", mvl_unbuilt, "F F F") \
    MVL_ROW( 33, "SUBF", mvl_unbuilt, "F F F") \
    MVL_ROW( 34, "MULF", mvl_unbuilt, "F F F") \
    MVL_ROW( 35, "DIVF", mvl_unbuilt, "F F F") \
    MVL_ROW( 36, "CMPF", mvl_unbuilt, "F F B[4]") \
    MVL_ROW( 37, "BGF", mvl_unbuilt, "F F F F B B") \
    MVL_ROW( 38, "GMF", mvl_unbuilt, "F F B") \
    MVL_ROW( 39, "SCHF", mvl_unbuilt, "F F B F") \
    MVL_ROW( 40, "MUXF", mvl_unbuilt, "#n F[n] W F") \
    MVL_ROW( 41, "PID", mvl_unbuilt, "F F F B[4] B[2] F F F F F F F F F F F F F F F F") \
    MVL_ROW( 42, "AV", mvl_unbuilt, "B F B L U") \
    MVL_ROW( 43, "EV", mvl_unbuilt, "B F B L U") \
    MVL_ROW( 44, "TG", mvl_unbuilt, "F B L U") \
    MVL_ROW( 45, "SZG", mvl_unbuilt, "F F F U") \
    MVL_ROW( 46, "Abs", mvl_unbuilt, "F F") \
    MVL_ROW( 47, "Sgn", mvl_unbuilt, "F F F") \
    MVL_ROW( 48, "Sin", mvl_unbuilt, "F F") \
    MVL_ROW( 49, "Cos", mvl_unbuilt, "F F") \
    MVL_ROW( 50, "Tan", mvl_unbuilt, "F F") \
    MVL_ROW( 51, "Arctan", mvl_unbuilt, "F F") \
    MVL_ROW( 52, "Sqrt", mvl_unbuilt, "F F") \
    MVL_ROW( 53, "Exp", mvl_unbuilt, "F F") \
    MVL_ROW( 54, "Pow", mvl_unbuilt, "F F F") \
    MVL_ROW( 55, "Ln", mvl_unbuilt, "F F") \
    MVL_ROW( 56, "Log", mvl_unbuilt, "F F") \
    MVL_ROW( 57, "IG", mvl_unbuilt, "F B F F F F F F") \
    MVL_ROW( 58, "PG", mvl_unbuilt, "F F F") \
    MVL_ROW( 59, "PT1", mvl_unbuilt, "F F F F F") \
    MVL_ROW( 60, "PLG", mvl_unbuilt, "##n F F[2n] F") \
    MVL_ROW( 61, "BASM", mvl_unbuilt, "F F F F F F B B L U L U B[2]") \
    MVL_ROW( 62, "DPGF", mvl_unbuilt, "F F F F F B B") \
    MVL_ROW( 63, "DPSR", mvl_unbuilt, "F F F F F F F F F B[4] B B F F F F F F F F F F F U U U U B[2]") \
    MVL_ROW( 64, "LOSE", mvl_unbuilt, "F F F") \
    MVL_ROW( 65, "LZI", mvl_unbuilt, "F F F W W W W W W W F[50] F") \
    MVL_ROW( 66, "RANF", mvl_unbuilt, "F F F") \
    MVL_ROW( 67, "RANW", mvl_unbuilt, "W") \
    MVL_ROW( 68, "TBF", mvl_unbuilt, "F F F") \
    MVL_ROW( 69, "VBF", mvl_unbuilt, "F F F") \
    MVL_ROW( 70, "ZSGF", mvl_unbuilt, "##n W[8] F[2n] F") \
    MVL_ROW( 71, "NEGL", mvl_unbuilt, "L L") \
    MVL_ROW( 72, "ADDL", mvl_unbuilt, "L L L") \
    MVL_ROW( 73, "SUBL", mvl_unbuilt, "L L L") \
    MVL_ROW( 74, "MULL", mvl_unbuilt, "L L L") \
    MVL_ROW( 75, "DIVL", mvl_unbuilt, "L L L") \
    MVL_ROW( 76, "MODL", mvl_unbuilt, "L L L") \
    MVL_ROW( 77, "CMPL", mvl_unbuilt, "L L B[4]") \
    MVL_ROW( 78, "BGL", mvl_unbuilt, "L L L L B B") \
    MVL_ROW( 79, "SCHL", mvl_unbuilt, "L L B L") \
    MVL_ROW( 80, "MUXL", mvl_unbuilt, "#n L[n] W L") \
    MVL_ROW( 81, "SHRL", mvl_unbuilt, "L W L") \
    MVL_ROW( 82, "SHLL", mvl_unbuilt, "L W L") \
    MVL_ROW( 83, "RORL", mvl_unbuilt, "L W L") \
    MVL_ROW( 84, "ROLL", mvl_unbuilt, "L W L") \
    MVL_ROW( 85, "ADDT", mvl_unbuilt, "T T T") \
    MVL_ROW( 86, "CMPT", mvl_unbuilt, "T T B[4]") \
    MVL_ROW( 87, "SCHT", mvl_unbuilt, "T T B T") \
    MVL_ROW( 88, "MUXT", mvl_unbuilt, "##n T[n] W T") \
    MVL_ROW( 89, "ABB", mvl_unbuilt, "B B") \
    MVL_ROW( 90, "ABY", mvl_unbuilt, "#y B*y Y") \
    MVL_ROW( 91, "AB8V", mvl_unbuilt, "B*8 B[8]") \
    MVL_ROW( 92, "AB16", mvl_unbuilt, "B*16 B[16]") \
    MVL_ROW( 93, "ABW", mvl_unbuilt, "#m B*m W") \
    MVL_ROW( 94, "AYB", mvl_unbuilt, "#y Y B*y") \
    MVL_ROW( 95, "AYY", mvl_unbuilt, "Y Y") \
    MVL_ROW( 96, "AYW", mvl_unbuilt, "Y W") \
    MVL_ROW( 97, "AYF", mvl_unbuilt, "Y F") \
    MVL_ROW( 98, "AFY", mvl_unbuilt, "F Y") \
    MVL_ROW( 99, "AFW", mvl_unbuilt, "F W") \
    MVL_ROW(100, "AFL", mvl_unbuilt, "F L") \
    MVL_ROW(101, "AFF", mvl_unbuilt, "F F") \
    MVL_ROW(102, "AF8V", mvl_unbuilt, "F*8 F[8]") \
    MVL_ROW(103, "AWB", mvl_unbuilt, "#m W B*m") \
    MVL_ROW(104, "AWY", mvl_unbuilt, "W Y") \
    MVL_ROW(105, "AWW", mvl_unbuilt, "W W") \
    MVL_ROW(106, "AW8V", mvl_unbuilt, "W*8 W[8]") \
    MVL_ROW(107, "AW16", mvl_unbuilt, "W*16 W[16]") \
    MVL_ROW(108, "AWL", mvl_unbuilt, "W L") \
    MVL_ROW(109, "AW2L", mvl_unbuilt, "W W L") \
    MVL_ROW(110, "AWF", mvl_unbuilt, "W F") \
    MVL_ROW(111, "ALW", mvl_unbuilt, "L W") \
    MVL_ROW(112, "ALW2", mvl_unbuilt, "L W W") \
    MVL_ROW(113, "ALL", mvl_unbuilt, "L L") \
    MVL_ROW(114, "AL8V", mvl_unbuilt, "L*8 L[8]") \
    MVL_ROW(115, "ALF", mvl_unbuilt, "L F") \
    MVL_ROW(116, "ASS", mvl_unbuilt, "T T") \
    MVL_ROW(117, "AT8V", mvl_unbuilt, "T*8 T[8]") \
    MVL_ROW(118, "AT16", mvl_unbuilt, "T*16 T[16]") \
    MVL_ROW(119, "ConvBB", mvl_unbuilt, "B B") \
    MVL_ROW(120, "ConvBY", mvl_unbuilt, "B Y") \
    MVL_ROW(121, "ConvBNY", mvl_unbuilt, "#n B[n] Y") \
    MVL_ROW(122, "ConvBW", mvl_unbuilt, "B W") \
    MVL_ROW(123, "ConvBNW", mvl_unbuilt, "#n B[n] W") \
    MVL_ROW(124, "ConvBL", mvl_unbuilt, "B L") \
    MVL_ROW(125, "ConvBNL", mvl_unbuilt, "#n B[n] L") \
    MVL_ROW(126, "ConvBF", mvl_unbuilt, "B F") \
    MVL_ROW(127, "ConvBT", mvl_unbuilt, "B T") \
    MVL_ROW(128, "ConvYB", mvl_unbuilt, "Y B") \
    MVL_ROW(129, "ConvYBN", mvl_unbuilt, "#n Y B[n]") \
    MVL_ROW(130, "ConvYY", mvl_unbuilt, "Y Y") \
    MVL_ROW(131, "ConvYW", mvl_unbuilt, "Y W") \
    MVL_ROW(132, "ConvYNW", mvl_unbuilt, "#n Y[n] W") \
    MVL_ROW(133, "ConvYL", mvl_unbuilt, "Y L") \
    MVL_ROW(134, "ConvYNL", mvl_unbuilt, "#n Y[n] L") \
    MVL_ROW(135, "ConvYF", mvl_unbuilt, "Y F") \
    MVL_ROW(136, "ConvYT", mvl_unbuilt, "Y T") \
    MVL_ROW(137, "ConvWB", mvl_unbuilt, "W B") \
    MVL_ROW(138, "ConvWBN", mvl_unbuilt, "#n W B[n]") \
    MVL_ROW(139, "ConvWY", mvl_unbuilt, "W Y") \
    MVL_ROW(140, "ConvWYN", mvl_unbuilt, "#n W Y[n]") \
    MVL_ROW(141, "ConvWW", mvl_unbuilt, "W W") \
    MVL_ROW(142, "ConvWL", mvl_unbuilt, "W L") \
    MVL_ROW(143, "ConvWNL", mvl_unbuilt, "#n W[n] L") \
    MVL_ROW(144, "ConvWF", mvl_unbuilt, "W F") \
    MVL_ROW(145, "ConvWT", mvl_unbuilt, "W T") \
    MVL_ROW(146, "ConvLB", mvl_unbuilt, "L B") \
    MVL_ROW(147, "ConvLBN", mvl_unbuilt, "#n L B[n]") \
    MVL_ROW(148, "ConvLY", mvl_unbuilt, "L Y") \
    MVL_ROW(149, "ConvLYN", mvl_unbuilt, "#n L Y[n]") \
    MVL_ROW(150, "ConvLW", mvl_unbuilt, "L W") \
    MVL_ROW(151, "ConvLWN", mvl_unbuilt, "#n L W[n]") \
    MVL_ROW(152, "ConvLL", mvl_unbuilt, "L L") \
    MVL_ROW(153, "ConvLF", mvl_unbuilt, "L F") \
    MVL_ROW(154, "ConvLT", mvl_unbuilt, "L T") \
    MVL_ROW(155, "ConvFB", mvl_unbuilt, "F B") \
    MVL_ROW(156, "ConvFY", mvl_unbuilt, "F Y") \
    MVL_ROW(157, "ConvFW", mvl_unbuilt, "F W") \
    MVL_ROW(158, "ConvFL", mvl_unbuilt, "F L") \
    MVL_ROW(159, "ConvFF", mvl_unbuilt, "F F") \
    MVL_ROW(160, "ConvFT", mvl_unbuilt, "F T") \
    MVL_ROW(161, "ConvTB", mvl_unbuilt, "T B") \
    MVL_ROW(162, "ConvTY", mvl_unbuilt, "T Y") \
    MVL_ROW(163, "ConvTW", mvl_unbuilt, "T W") \
    MVL_ROW(164, "ConvTL", mvl_unbuilt, "T L") \
    MVL_ROW(165, "ConvTF", mvl_unbuilt, "T F") \
    MVL_ROW(166, "ConvTT", mvl_unbuilt, "T T") \
    MVL_ROW(167, "V16B", mvl_unbuilt, "#n B[n] B*n") \
    MVL_ROW(168, "V16Y", mvl_unbuilt, "#n Y[n] Y*n") \
    MVL_ROW(169, "V16W", mvl_unbuilt, "#n W[n] W*n") \
    MVL_ROW(170, "V16L", mvl_unbuilt, "#n L[n] L*n") \
    MVL_ROW(171, "V16F", mvl_unbuilt, "#n F[n] F*n") \
    MVL_ROW(172, "V16T", mvl_unbuilt, "#n T[n] T*n") \
    MVL_ROW(173, "CouplerDest", mvl_unbuilt, "X X X") \
    MVL_ROW(174, "MUXF", mvl_unbuilt, "#n F[n] W F") \
    MVL_ROW(175, "MUXL", mvl_unbuilt, "#n L[n] W L") \
    MVL_ROW(176, "MUXW", mvl_unbuilt, "#n W[n] W W") \
    MVL_ROW(177, "MUXY", mvl_unbuilt, "#n Y[n] W Y") \
    MVL_ROW(178, "MINF", mvl_unbuilt, "#n F[n] F") \
    MVL_ROW(179, "MINL", mvl_unbuilt, "#n L[n] L") \
    MVL_ROW(180, "MINW", mvl_unbuilt, "#n W[n] W") \
    MVL_ROW(181, "MINY", mvl_unbuilt, "#n Y[n] Y") \
    MVL_ROW(182, "MAXF", mvl_unbuilt, "#n F[n] F") \
    MVL_ROW(183, "MAXL", mvl_unbuilt, "#n L[n] L") \
    MVL_ROW(184, "MAXW", mvl_unbuilt, "#n W[n] W") \
    MVL_ROW(185, "MAXY", mvl_unbuilt, "#n Y[n] Y") \
    MVL_ROW(186, "BGF", mvl_unbuilt, "F F F F B B") \
    MVL_ROW(187, "BGL", mvl_unbuilt, "L L L L B B") \
    MVL_ROW(188, "BGW", mvl_unbuilt, "W W W W B B") \
    MVL_ROW(189, "BGY", mvl_unbuilt, "Y Y Y Y B B") \
    MVL_ROW(190, "GMF", mvl_unbuilt, "F F B") \
    MVL_ROW(191, "GML", mvl_unbuilt, "L L B") \
    MVL_ROW(192, "GMW", mvl_unbuilt, "W W B") \
    MVL_ROW(193, "GMY", mvl_unbuilt, "Y Y B") \
    MVL_ROW(194, "CMPF", mvl_unbuilt, "F F B[4]") \
    MVL_ROW(195, "CMPNEF", mvl_unbuilt, "F F B") \
    MVL_ROW(196, "CMPLF", mvl_unbuilt, "F F B") \
    MVL_ROW(197, "CMPEF", mvl_unbuilt, "F F B") \
    MVL_ROW(198, "CMPGF", mvl_unbuilt, "F F B") \
    MVL_ROW(199, "CMPLEF", mvl_unbuilt, "F F B") \
    MVL_ROW(200, "CMPGEF", mvl_unbuilt, "F F B") \
    MVL_ROW(201, "CMPL", mvl_unbuilt, "L L B[4]") \
    MVL_ROW(202, "CMPNEL", mvl_unbuilt, "L L B") \
    MVL_ROW(203, "CMPLL", mvl_unbuilt, "L L B") \
    MVL_ROW(204, "CMPEL", mvl_unbuilt, "L L B") \
    MVL_ROW(205, "CMPGL", mvl_unbuilt, "L L B") \
    MVL_ROW(206, "CMPLEL", mvl_unbuilt, "L L B") \
    MVL_ROW(207, "CMPGEL", mvl_unbuilt, "L L B") \
    MVL_ROW(208, "CMPW", mvl_unbuilt, "W W B[4]") \
    MVL_ROW(209, "CMPNEW", mvl_unbuilt, "W W B") \
    MVL_ROW(210, "CMPLW", mvl_unbuilt, "W W B") \
    MVL_ROW(211, "CMPEW", mvl_unbuilt, "W W B") \
    MVL_ROW(212, "CMPGW", mvl_unbuilt, "W W B") \
    MVL_ROW(213, "CMPLEW", mvl_unbuilt, "W W B") \
    MVL_ROW(214, "CMPGEW", mvl_unbuilt, "W W B") \
    MVL_ROW(215, "CMPNEY", mvl_unbuilt, "Y Y B") \
    MVL_ROW(216, "CMPLY", mvl_unbuilt, "Y Y B") \
    MVL_ROW(217, "CMPEY", mvl_unbuilt, "Y Y B") \
    MVL_ROW(218, "CMPGY", mvl_unbuilt, "Y Y B") \
    MVL_ROW(219, "CMPLEY", mvl_unbuilt, "Y Y B") \
    MVL_ROW(220, "CMPGEY", mvl_unbuilt, "Y Y B") \
    MVL_ROW(221, "SCHF", mvl_unbuilt, "F F B F") \
    MVL_ROW(222, "SCHL", mvl_unbuilt, "L L B L") \
    MVL_ROW(223, "SCHW", mvl_unbuilt, "W W B W") \
    MVL_ROW(224, "SCHY", mvl_unbuilt, "Y Y B Y") \
    MVL_ROW(225, "SCHB", mvl_unbuilt, "B B B B") \
    MVL_ROW(226, "ARCH04", mvl_unbuilt, "U X X X X W[8] B B B W W W W U W - - B W B U X") \
    MVL_ROW(227, "UHR04", mvl_unbuilt, "- - W[8] W W W W W W W") \
    MVL_ROW(228, "ABS", mvl_unbuilt, "#t #s B[s] W[t] W W[s] W[s] B ...") \
    MVL_ROW(229, "APR8", mvl_unbuilt, "B*8 B B B B") \
    MVL_ROW(230, "CMPDT", mvl_unbuilt, "U U B[4]") \
    MVL_ROW(231, "CMPTIME", mvl_unbuilt, "U U B[4]") \
    MVL_ROW(232, "CMPDATE", mvl_unbuilt, "U U B[4]") \
    MVL_ROW(233, "CMPTOD", mvl_unbuilt, "U U B[4]") \
    MVL_ROW(234, "RTC", mvl_unbuilt, "B L B U W U") \
    MVL_ROW(235, "TON", mvl_unbuilt, "B U B U U U") \
    MVL_ROW(236, "TOF", mvl_unbuilt, "B U B U U U") \
    MVL_ROW(237, "TP", mvl_unbuilt, "B U B U U U B") \
    MVL_ROW(238, "TIMEaddTIME", mvl_unbuilt, "U U U") \
    MVL_ROW(239, "TODaddTIME", mvl_unbuilt, "U U U") \
    MVL_ROW(240, "DTaddTIME", mvl_unbuilt, "U U U") \
    MVL_ROW(241, "TIMEsubTIME", mvl_unbuilt, "U U U") \
    MVL_ROW(242, "TODsubTIME", mvl_unbuilt, "U U U") \
    MVL_ROW(243, "TODsubTOD", mvl_unbuilt, "U U U") \
    MVL_ROW(244, "DATEsubDATE", mvl_unbuilt, "U U U") \
    MVL_ROW(245, "DTsubTIME", mvl_unbuilt, "U U U") \
    MVL_ROW(246, "DTsubDT", mvl_unbuilt, "U U U") \
    MVL_ROW(247, "TIMEmul", mvl_unbuilt, "U W U") \
    MVL_ROW(248, "TIMEdiv", mvl_unbuilt, "U W U") \
    MVL_ROW(249, "DATEccTOD", mvl_unbuilt, "U U U") \
    MVL_ROW(250, "DT2DATE", mvl_unbuilt, "U U") \
    MVL_ROW(251, "DT2TOD", mvl_unbuilt, "U U") \
    MVL_ROW(252, "DT2DOW", mvl_unbuilt, "U W T") \
    MVL_ROW(253, "DT2MOY", mvl_unbuilt, "U W T") \
    MVL_ROW(254, "DATE2DOW", mvl_unbuilt, "U W T") \
    MVL_ROW(255, "DATE2MOY", mvl_unbuilt, "U W T") \
    MVL_ROW(256, "DT2DOM", mvl_unbuilt, "U W") \
    MVL_ROW(257, "DT2DOY", mvl_unbuilt, "U W") \
    MVL_ROW(258, "DT2YEAR", mvl_unbuilt, "U W") \
    MVL_ROW(259, "DATE2DOM", mvl_unbuilt, "U W") \
    MVL_ROW(260, "DATE2DOY", mvl_unbuilt, "U W") \
    MVL_ROW(261, "DATE2YEAR", mvl_unbuilt, "U W") \
    MVL_ROW(262, "FB744", mvl_op_FB<744>, "X F*10 B*4 B X[70]") \
    MVL_ROW(263, "FB703", mvl_op_FB<703>, "X F*5 B*6 F*6 B*7 X[248]") \
    MVL_ROW(264, "FB719", mvl_op_FB<719>, "X F B X[4]") \
    MVL_ROW(265, "FB743", mvl_op_FB<743>, "X F B*2 X[4]") \
    MVL_ROW(266, "FB704", mvl_op_FB<704>, "X F*2 B F*4 B*4 X[172]") \
    MVL_ROW(267, "FB748", mvl_op_FB<748>, "X B X[2]") \
    MVL_ROW(268, "FB711", mvl_op_FB<711>, "X F B*5 B*7 X[16]") \
    MVL_ROW(269, "FB730", mvl_op_FB<730>, "X F F*2 X[8]") \
    MVL_ROW(270, "FB737", mvl_op_FB<737>, "X B*9 B*7 X[18]") \
    MVL_ROW(271, "FB705", mvl_op_FB<705>, "X F*2 B F*3 B*3 X[26]") \
    MVL_ROW(272, "FB707", mvl_op_FB<707>, "X F*4 B*3 F*2 B*3 X[26]") \
    MVL_ROW(273, "FB710", mvl_op_FB<710>, "X F*5 B F X[12]") \
    MVL_ROW(274, "FB716", mvl_op_FB<716>, "X F F*2 X[8]") \
    MVL_ROW(275, "FB717", mvl_op_FB<717>, "X F*3 F X[8]") \
    MVL_ROW(276, "FB731", mvl_op_FB<731>, "X F*3 B*3 F*2 B X[8]") \
    MVL_ROW(277, "FB752", mvl_op_FB<752>, "X F*2 F X[10]") \
    MVL_ROW(278, "FB718", mvl_op_FB<718>, "X F*14 B*15 F*9 B*13 X[130]") \
    MVL_ROW(279, "FB706", mvl_op_FB<706>, "X B*6 X[208]") \
    MVL_ROW(280, "FB733", mvl_op_FB<733>, "X B*4 X[2]") \
    MVL_ROW(281, "FB734", mvl_op_FB<734>, "X B*10 X[26]") \
    MVL_ROW(282, "FB740", mvl_op_FB<740>, "X F*4 B X[4]") \
    MVL_ROW(283, "FB727", mvl_op_FB<727>, "X F B F*3 B*7 X[30]") \
    MVL_ROW(284, "FB738", mvl_op_FB<738>, "X F*2 B*3 B*3 X[28]") \
    MVL_ROW(285, "FB741", mvl_op_FB<741>, "X B*10 X[2]") \
    MVL_ROW(286, "FB747", mvl_op_FB<747>, "X B*10 F B*15 X[18]") \
    MVL_ROW(287, "FB723", mvl_op_FB<723>, "X B*3 X[214]") \
    MVL_ROW(288, "FB721", mvl_op_FB<721>, "X F*4 B F X[2]") \
    MVL_ROW(289, "FB722", mvl_op_FB<722>, "X B*17 B X[2]") \
    MVL_ROW(290, "FB724", mvl_op_FB<724>, "X B*25 B X[2]") \
    MVL_ROW(291, "FB725", mvl_op_FB<725>, "X B*9 B X[2]") \
    MVL_ROW(292, "FB729", mvl_op_FB<729>, "X B*5 B X[2]") \
    MVL_ROW(293, "FB739", mvl_op_FB<739>, "X F*8 B F X[2]") \
    MVL_ROW(294, "FB745", mvl_op_FB<745>, "X B*18 B X[4]") \
    MVL_ROW(295, "FB746", mvl_op_FB<746>, "X B*13 B X[2]") \
    MVL_ROW(296, "FB749", mvl_op_FB<749>, "X F*12 B F X[2]") \
    MVL_ROW(297, "FB750", mvl_op_FB<750>, "X B*13 B X[2]") \
    MVL_ROW(298, "FB751", mvl_op_FB<751>, "X B*18 B X[4]") \
    MVL_ROW(299, "FB735", mvl_op_FB<735>, "X F*2 B X[2]") \
    MVL_ROW(300, "FB736", mvl_op_FB<736>, "X F*11 B*17 F B*5 X[92]") \
    MVL_ROW(301, "FB901", mvl_op_FB<901>, "X F*2 B X[14]") \
    MVL_ROW(302, "ORLAAND", mvl_unbuilt, "B B B") \
    MVL_ROW(303, "ORLAOR", mvl_unbuilt, "B B B") \
    MVL_ROW(304, "ORLANOT", mvl_unbuilt, "B B") \
    MVL_ROW(305, "NORMALISE", mvl_unbuilt, "F F F F") \
    MVL_ROW(306, "SCALE", mvl_unbuilt, "F F F F F F") \
    MVL_ROW(307, "COMPARE", mvl_unbuilt, "F F B") \
    MVL_ROW(308, "CLEAR", mvl_unbuilt, "- B") \
    MVL_ROW(309, "ORLAANDSP", mvl_unbuilt, "B B B") \
    MVL_ROW(310, "LEDCLEAR", mvl_unbuilt, "B B") \
    MVL_ROW(311, "ORLARSP", mvl_unbuilt, "F F F")
