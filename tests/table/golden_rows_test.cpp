// Rows byte for byte: a few loci of each kind, the output written when the columns that an
// earlier version printed were checked against it and the new ones against their own tests. Any
// change of a figure or of its text shows here; a change meant must be written here too.
#include <gtest/gtest.h>

#include <string>

#include "table/table_files.h"

namespace {

// Runs whole genotype tables through the table mode and compares the complete output text with a
// stored copy. An entry pairs an input table with its expected output, and the one test walks the
// entries, running each on one thread and again on three against the same text. The rows of one
// table are tied together: q_bh and bonferroni depend on how many of its loci were tested, so
// adding, removing or altering one locus can change the last columns of the others.
struct Golden {
  // Used only in failure messages, to tell which table differs.
  const char* name;
  // Raw string, so tabs and line ends stand as typed. The autosomal table is separated by tabs,
  // the other two by spaces, and the headings come both as A/A and as AA; an editor that turns
  // tabs into spaces would change what is being read.
  const char* input;
  // Compared whole, heading line and final newline included. The adjusted columns can be checked
  // by hand: 18 autosomal loci are tested, and far has the second smallest p, so its q_bh is 18 *
  // 8.79517e-61 / 2 = 7.91566e-60.
  const char* output;
};

// Besides ordinary loci the tables hold edge cases. big1 has 2147483647 individuals, the largest
// signed 32-bit value, so its allele copies go beyond that. allhet has a p that prints as 0 while
// neglog10_p still says 600.153. mono, none, males and fixed give NA for the tests and are not
// counted among those tested. two has no copy of C, so it gets one degree of freedom and the
// one-sided p of two alleles. tie can be summed by hand: 0, 2 or 4 heterozygotes weigh 6, 48 and
// 16 of 70, so p_deficit is 54/70 = 0.771429.
const Golden kGolden[] = {
    {"Autosomal",
     R"golden(locus	A/A	A/G	G/G
rs30414	3	125	863
rs267853	690	279	17
rs375951	9	181	775
rs555787	1	51	933
rs653159	384	468	116
rs683704	589	229	159
rs723985	0	117	874
rs775839	969	12	0
rs777820	0	2	992
rs833820	0	13	953
rs881168	291	477	222
rs882388	131	463	373
rs967127	386	321	271
rs988230	0	5	977
big1	536870912	1073741823	536870912
allhet	0	2000	0
mono	0	0	77
none	0	0	0
tie	1	2	1
far	100	0	100
)golden",
     R"golden(locus	status	n	alleles	frequencies	minor	maf	het_obs	het_exp	f	chisq	df	p_chisq	p_exact	method	se	p_mid	p_deficit	p_excess	neglog10_p	q_bh	bonferroni
rs30414	tested	991	A,G	0.0660949,0.933905	A	0.0660949	0.126135	0.123453	-0.0217295	0.467923	1	0.493944	0.794379	enumerated	0	0.702685	0.821727	0.361661	0.0999725	1	no
rs267853	tested	986	A,G	0.841278,0.158722	G	0.158722	0.282961	0.267059	-0.0595474	3.49625	1	0.0615079	0.0728005	enumerated	0	0.0643965	0.97939	0.0374178	1.13787	0.218402	no
rs375951	tested	965	A,G	0.103109,0.896891	A	0.103109	0.187565	0.184955	-0.0141116	0.192167	1	0.661119	0.861265	enumerated	0	0.795176	0.716582	0.415595	0.0648632	1	no
rs555787	tested	985	A,G	0.0269036,0.973096	A	0.0269036	0.0517766	0.0523595	0.0111318	0.122058	1	0.726813	0.512631	enumerated	0	0.332675	0.512631	0.84728	0.290195	0.966671	no
rs653159	tested	968	A,G	0.63843,0.36157	G	0.36157	0.483471	0.461674	-0.0472122	2.15766	1	0.14186	0.163628	enumerated	0	0.153929	0.936449	0.0829488	0.786144	0.420757	no
rs683704	tested	977	A,G	0.720061,0.279939	G	0.279939	0.234391	0.403146	0.418595	171.192	1	4.06316e-39	6.59646e-37	enumerated	0	4.46218e-37	4.95031e-37	1	36.1807	3.95787e-36	yes
rs723985	tested	991	A,G	0.0590313,0.940969	A	0.0590313	0.118063	0.111093	-0.0627346	3.90021	1	0.0482801	0.0431325	enumerated	0	0.0300063	1	0.0262524	1.3652	0.155277	no
rs775839	tested	981	A,G	0.993884,0.00611621	G	0.00611621	0.0122324	0.0121576	-0.00615385	0.0371503	1	0.847159	1	enumerated	0	0.516636	1	0.966728	0	1	no
rs777820	tested	994	A,G	0.00100604,0.998994	A	0.00100604	0.00201207	0.00201005	-0.00100705	0.00100806	1	0.974671	1	enumerated	0	0.500252	1	0.999497	0	1	no
rs833820	tested	966	A,G	0.00672878,0.993271	A	0.00672878	0.0134576	0.013367	-0.00677436	0.0443316	1	0.833238	1	enumerated	0	0.519911	1	0.960179	0	1	no
rs881168	tested	990	A,G	0.534848,0.465152	G	0.465152	0.481818	0.497571	0.0316598	0.992317	1	0.319177	0.337906	enumerated	0	0.322637	0.171457	0.859081	0.471204	0.760288	no
rs882388	tested	967	A,G	0.374871,0.625129	A	0.374871	0.4788	0.468685	-0.0215818	0.450404	1	0.502143	0.537039	enumerated	0	0.514903	0.765207	0.279066	0.269994	0.966671	no
rs967127	tested	978	A,G	0.558793,0.441207	G	0.441207	0.328221	0.493087	0.334355	109.334	1	1.3715e-25	9.67623e-26	enumerated	0	7.76365e-26	5.04989e-26	1	25.0143	4.35431e-25	yes
rs988230	tested	982	A,G	0.00254582,0.997454	A	0.00254582	0.00509165	0.00507869	-0.00255232	0.00639709	1	0.936252	1	enumerated	0	0.502545	1	0.99491	0	1	no
big1	tested	2147483647	A,G	0.5,0.5	G	0.5	0.5	0.5	4.65661e-10	4.65661e-10	1	0.999983	1	enumerated	0	0.999966	0.500004	0.50003	0	1	no
allhet	tested	2000	A,G	0.5,0.5	G	0.5	1	0.5	-1	2000	1	0	0	enumerated	0	0	1	0	600.153	0	yes
mono	monomorphic	77	A,G	0,1	A	0	0	0	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA
none	empty	0	A,G	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA
tie	tested	4	A,G	0.5,0.5	G	0.5	0.5	0.5	0	0	1	1	1	enumerated	0	0.657143	0.771429	0.914286	0	1	no
far	tested	200	A,G	0.5,0.5	G	0.5	0	0.5	1	200	1	2.08849e-45	8.79517e-61	enumerated	0	4.39759e-61	8.79517e-61	1	60.0558	7.91566e-60	yes
)golden"},
    {"XLinked",
     R"golden(locus A/- B/- A/A A/B B/B
x212 5 39 115 5 53
x463 38 24 118 56 19
x642 82 348 234 5 1
x1020 328 54 21 27 0
x1522 203 149 170 48 104
x1907 207 235 373 56 35
x1921 379 97 29 117 168
x2658 162 275 172 0 0
X 30 70 36 48 16
males 5 5 0 0 0
fixed 30 0 50 0 0
)golden",
     R"golden(locus	status	males	females	alleles	frequencies	minor	maf	het_obs	het_exp	f	chisq	df	p_chisq	p_exact	method	se	p_mid	p_deficit	p_excess	neglog10_p	p_females	p_equal_freq	q_bh	bonferroni
x212	tested	44	173	A,B	0.615385,0.384615	B	0.384615	0.0289017	0.435781	0.933678	185.731	2	4.6675e-41	2.43141e-50	enumerated	0	2.28611e-50	NA	NA	49.6141	8.83476e-39	3.49445e-13	4.37654e-50	yes
x463	tested	62	193	A,B	0.736607,0.263393	B	0.263393	0.290155	0.368439	0.212474	13.6901	2	0.00106469	0.000965783	enumerated	0	0.000956672	NA	NA	3.01512	0.005405	0.0202521	0.000965783	yes
x642	tested	430	240	A,B	0.60989,0.39011	B	0.39011	0.0208333	0.0287413	0.275143	691.192	2	8.12201e-151	3.23984e-159	enumerated	0	3.03546e-159	NA	NA	158.489	0.0433828	9.55545e-159	2.91585e-158	yes
x1020	tested	382	48	A,B	0.830544,0.169456	B	0.169456	0.5625	0.404297	-0.391304	21.417	2	2.23542e-05	8.5635e-05	enumerated	0	8.31867e-05	NA	NA	4.06735	0.00934674	0.00208963	9.63393e-05	yes
x1522	tested	352	322	A,B	0.593373,0.406627	B	0.406627	0.149068	0.478994	0.688789	151.294	2	1.40289e-33	1.39708e-36	enumerated	0	1.39249e-36	NA	NA	35.8548	2.88109e-37	0.458045	2.09562e-36	yes
x1907	tested	442	464	A,B	0.736496,0.263504	B	0.263504	0.12069	0.234682	0.48573	308.014	2	1.3053e-67	1.84631e-68	enumerated	0	1.83688e-68	NA	NA	67.7337	7.73442e-19	4.22786e-52	5.53893e-68	yes
x1921	tested	476	314	A,B	0.501812,0.498188	B	0.498188	0.372611	0.402019	0.0731504	311.022	2	2.90086e-68	1.35405e-67	enumerated	0	1.34844e-67	NA	NA	66.8684	0.206382	3.28475e-68	3.0466e-67	yes
x2658	tested	437	172	A,B	0.647887,0.352113	B	0.352113	0	0	NA	384.929	2	2.5921e-84	2.54564e-94	enumerated	0	2.46459e-94	NA	NA	93.5942	NA	2.60557e-95	1.14554e-93	yes
X	tested	100	100	A,B	0.5,0.5	B	0.5	0.48	0.48	0	24.16	2	5.67182e-06	5.35534e-06	enumerated	0	5.27017e-06	NA	NA	5.27121	1	1.41914e-06	6.88544e-06	yes
males	no-females	10	0	A,B	0.5,0.5	B	0.5	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA
fixed	monomorphic	30	50	A,B	1,0	B	0	0	0	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA	NA
)golden"},
    {"ThreeAlleles",
     R"golden(locus AA AB AC BB BC CC
m52 8 12 10 12 14 7
m126 571 623 623 600 586 602
m127 21 18 21 17 20 16
m194 25 20 20 19 11 20
m278 22 35 33 28 25 35
m293 11 14 14 8 18 13
two 10 20 0 10 0 0
)golden",
     R"golden(locus	status	n	alleles	frequencies	minor	maf	het_obs	het_exp	f	chisq	df	p_chisq	p_exact	method	se	p_mid	p_deficit	p_excess	neglog10_p	q_bh	bonferroni
m52	tested	63	A,B,C	0.301587,0.396825,0.301587	NA	NA	0.571429	0.66062	0.135011	2.50855	3	0.473748	0.422541	enumerated	0	0.419301	NA	NA	0.374131	0.492964	no
m126	tested	3605	A,B,C	0.331207,0.334119,0.334674	NA	NA	0.508183	0.66666	0.237717	409.532	3	1.90697e-88	0	sampled	0	0	NA	NA	NA	0	yes
m127	tested	113	A,B,C	0.358407,0.318584,0.323009	NA	NA	0.522124	0.665714	0.215693	10.9036	3	0.0122585	0.0121975	enumerated	0	0.0121857	NA	NA	1.91373	0.0213457	no
m194	tested	115	A,B,C	0.391304,0.3,0.308696	NA	NA	0.443478	0.661588	0.329676	26.7668	3	6.5887e-06	1.12255e-05	enumerated	0	1.1217e-05	NA	NA	4.94979	3.92892e-05	yes
m278	tested	178	A,B,C	0.314607,0.325843,0.359551	NA	NA	0.522472	0.665573	0.215004	19.7854	3	0.000188039	0.000172657	enumerated	0	0.00017259	NA	NA	3.76282	0.000402866	yes
m293	tested	78	A,B,C	0.320513,0.307692,0.371795	NA	NA	0.589744	0.664366	0.112321	2.88028	3	0.410454	0.368081	enumerated	0	0.367111	NA	NA	0.434056	0.492964	no
two	tested	40	A,B,C	0.5,0.5,0	NA	NA	0.5	0.5	0	0	1	1	1	enumerated	0	0.875799	0.593729	0.654674	0	1	no
)golden"},
};

// The text can be fixed even for m126, whose method is sampled, because the random tables are
// seeded from the locus's own counts; a seed taken from the clock or from a thread would make this
// test fail now and then.
TEST(GoldenRowsTest, RowsAreTheSameBytes) {
  for (const Golden& golden : kGolden) {
    // Both counts are held to one expected text, so neither the order of the rows nor a figure may
    // depend on how the work is shared out.
    for (const int threads : {1, 3}) {
      // Made anew for each run, with only the thread count set. The expected text therefore rests
      // on the defaults too, such as the number of random tables drawn for m126.
      TableOptions options;
      options.threads = threads;
      const table_test::Outcome outcome = table_test::RunOnText(golden.input, options);
      // An EXPECT, not an ASSERT, so that a failed run still goes on to the comparison and to the
      // remaining tables; the errors are printed to show the cause.
      EXPECT_EQ(outcome.status, 0) << golden.name << ": " << outcome.errors;
      // A mismatch at both thread counts points to a changed figure or format, a mismatch at one
      // of them to a result that depends on the threads.
      EXPECT_EQ(outcome.output, golden.output) << golden.name << ", " << threads << " threads";
    }
  }
}

}  // namespace
