#!/usr/bin/env python3
"""Writes shop address texts in the formats the recognition window offers, with the fields
recognition must find, for the recogniser's tests and benchmark.

Two sets from disjoint pools of given names, street names and estates, so that a recogniser
tuned on one is measured fairly on the other:
  tuning:   tests/fixtures/addresses/tuning-texts.tsv   (read by test_address_recognizer)
  held-out: bench/data/heldout-address-texts.tsv        (read only by bench_recognize)

Columns: format, text (\\n and \\t escaped), name, mobile, phone, province, city, district,
street address, post code. Formats: 淘宝, 易趣, 拍拍, 其他 (the window's format choice).

Usage: scripts/make-address-texts.py   (deterministic; rewrites both files)
"""

import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parent.parent

SURNAMES = list(
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾"
    "夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤常温康施文牛樊葛邢安齐易乔伍庞颜倪庄聂章鲁岳翟殷詹申欧"
    "耿关兰焦俞左柳甘祝包宁尚符舒阮柯纪梅童凌毕单季裴霍涂成苗谷盛曲翁冉骆蓝路游辛靳管柴蒙鲍华喻祁蒲房滕屈饶解牟艾尤阳时穆农司卓古吉缪简车项连芦麦褚娄窦戚岑景党宫费卜冷晏席卫米柏宗瞿桂全佟应臧闵苟邬边卞姬师和仇栾隋商刁沙荣巫寇桑郎甄丛仲虞敖巩明佘池查麻苑迟邝")
COMPOUND_SURNAMES = ["欧阳", "司马", "诸葛", "上官", "东方", "夏侯", "慕容", "皇甫", "尉迟", "公孙", "长孙", "宇文",
                     "令狐", "澹台", "端木", "司徒", "独孤", "南宫", "轩辕", "钟离", "呼延", "西门", "百里", "申屠"]
GIVEN = {
    "tuning": list("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红鹏辉玲燕宇浩凯雪梅琳晨瑶欣怡婷宁博"),
    "heldout": list("俊峰建国海波志云飞佳颖子涵思雨晓东立新文彬嘉豪佩诗梓轩雅琪晶慧慧春林月兴亮"),
}
ROADS = {
    "tuning": ["建设", "人民", "解放", "中山", "和平", "朝阳", "文化", "幸福", "光明", "胜利", "新华", "长江", "黄河",
               "育才", "青年", "迎宾", "友谊", "东风", "红旗", "工业", "滨河", "学府", "体育", "花园", "金桥"],
    "heldout": ["振兴", "复兴", "永安", "兴华", "团结", "凤凰", "桃源", "天河", "望江", "湖滨", "锦绣", "紫荆",
                "银杏", "松林", "清风", "明珠", "华夏", "龙腾", "富强", "东湖", "南环", "北辰", "安居", "翠竹", "海棠"],
}
ESTATES = {
    "tuning": ["阳光花园", "锦华小区", "碧桂园", "万科城", "金色家园", "翠湖苑", "绿地新都会", "世纪华庭", "丽景湾",
               "保利香槟国际", "恒大名都", "和谐家园", "书香门第"],
    "heldout": ["龙湖春江郦城", "融创玖樟台", "中海国际社区", "美的君兰府", "招商雍景湾", "绿城桂花园", "星河湾",
                "首开华润城", "远洋天著", "滨江金色蓝庭", "华润幸福里", "雅居乐花园", "清水湾"],
}
BUILDINGS = {
    "tuning": ["国贸大厦", "金融中心", "科技大厦", "商务中心", "创业大厦", "时代广场"],
    "heldout": ["环球中心", "财富大厦", "软件园", "总部基地", "国际大厦", "数码港"],
}
VILLAGES = {
    "tuning": ["张家", "李庄", "王桥", "东湾", "后塘", "石门"],
    "heldout": ["刘家坪", "马集", "陈湾", "杨柳", "高坎", "新屋"],
}
NOTES = ["（放门卫）", "（放快递柜）", "(放门卫)", "（请放菜鸟驿站）", " 放快递柜", " 送货前电话联系", " 放前台",
         "，送货前电话联系", "，放快递柜", "，工作日送货"]
CN_DIGITS = "一二三四五六七八九十"
WIDE = str.maketrans("0123456789ABCD-#", "０１２３４５６７８９ＡＢＣＤ－＃")

MUNICIPALITIES = {"北京市", "上海市", "天津市", "重庆市"}
NO_DISTRICTS = {"东莞市", "中山市", "儋州市", "嘉峪关市", "三沙市"}


def load_divisions():
    provinces = {}
    for line in (ROOT / "data/divisions/china-divisions.tsv").read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) < 6:
            continue
        province, city, district = cols[1], cols[3], cols[5]
        if province == "台湾省" or city in NO_DISTRICTS or "（" in district or len(district) < 3:
            continue
        if province in MUNICIPALITIES:
            city = province
        direct = city.endswith("直辖县级行政区划")
        if direct:
            if not district.endswith("市"):
                continue
            city, district = district, ""
        provinces.setdefault(province, {}).setdefault(city, [])
        if district:
            provinces[province][city].append(district)
    return provinces


def short_province(p):
    for end in ("壮族自治区", "回族自治区", "维吾尔自治区", "特别行政区", "自治区", "省", "市"):
        if p.endswith(end):
            return p[: -len(end)]
    return p


def province_field(p):
    """The province as recognition gives it: 广东省; municipalities, autonomous regions and SARs short."""
    return p if p.endswith("省") else short_province(p)


class Maker:
    def __init__(self, pool, seed):
        self.pool = pool
        self.rnd = random.Random(seed)
        self.divisions = load_divisions()
        self.province_names = sorted(self.divisions)

    def chance(self, p):
        return self.rnd.random() < p

    def pick(self, seq):
        return self.rnd.choice(seq)

    def name(self):
        if self.chance(0.18):
            surname = self.pick(COMPOUND_SURNAMES)
            given = "".join(self.pick(GIVEN[self.pool]) for _ in range(self.rnd.randint(1, 2)))
        else:
            surname = self.pick(SURNAMES)
            if self.chance(0.05):
                return surname + self.pick(["先生", "女士", "小姐"])
            given = "".join(self.pick(GIVEN[self.pool]) for _ in range(self.rnd.choice([1, 2, 2])))
        return surname + given

    def mobile(self):
        return self.pick(["13", "15", "17", "18", "19"]) + "".join(self.pick("0123456789") for _ in range(9))

    def written_mobile(self, m):
        style = self.rnd.random()
        if style < 0.10:
            return "86-" + m
        if style < 0.15:
            return "+86 " + m
        if style < 0.22:
            return f"{m[:3]} {m[3:7]} {m[7:]}"
        if style < 0.27:
            return f"{m[:3]}-{m[3:7]}-{m[7:]}"
        return m

    def phone(self):
        """The landline as written and as recognition gives it."""
        area = self.pick(["010", "020", "021", "022", "023", "024", "025", "027", "028", "029", "0311", "0351", "0371",
                          "0431", "0451", "0471", "0531", "0551", "0571", "0591", "0731", "0755", "0769", "0771", "0851",
                          "0871", "0898", "0931", "0991"])
        number = self.pick("2345678") + "".join(self.pick("0123456789") for _ in range(7 if len(area) == 3 else 6 + self.rnd.randint(0, 1)))
        ext = "".join(self.pick("0123456789") for _ in range(self.rnd.randint(2, 4))) if self.chance(0.2) else ""
        style = self.rnd.random()
        if style < 0.6:
            written = f"{area}-{number}" + (f"-{ext}" if ext else "")
        elif style < 0.8:
            written = f"({area}){number}" + (f"-{ext}" if ext else "")
        else:
            written = f"{area}-{number}" + (f"转{ext}" if ext else "")
        return written, f"{area}-{number}" + (f"-{ext}" if ext else "")

    def zipcode(self):
        return self.pick("1234567865") + "".join(self.pick("0123456789") for _ in range(5))

    def region(self):
        """Province, city, district as the divisions name them."""
        p = self.pick(self.province_names)
        c = self.pick(sorted(self.divisions[p]))
        districts = self.divisions[p][c]
        d = self.pick(districts) if districts else ""
        return p, c, d

    def number(self, low=1, high=999):
        return str(self.rnd.randint(low, high))

    def street(self, direct_city):
        """A street address as buyers write it."""
        pool = self.pool
        road = self.pick(ROADS[pool]) + self.pick(["路", "路", "街", "大道", "大街", "东路", "西路", "中路", "南路", "北路"])
        kind = self.rnd.random()
        if direct_city:
            prefix = self.pick(ROADS[pool]) + "街道"
        else:
            prefix = self.pick(ROADS[pool]) + "街道" if self.chance(0.12) else ""
        if kind < 0.25:
            s = f"{road}{self.number()}号{self.pick(ESTATES[pool])}{self.number(1, 30)}栋{self.number(1, 6)}单元{self.number(1, 33)}0{self.number(1, 6)}室"
        elif kind < 0.38:
            s = f"{road}{self.number()}号{self.pick(BUILDINGS[pool])}{self.pick(['A', 'B', 'C'])}座{self.number(1, 30)}0{self.number(1, 9)}"
        elif kind < 0.48:
            s = f"{self.pick(ROADS[pool])}巷{self.number(1, 80)}号"
        elif kind < 0.56:
            s = f"{self.pick(ROADS[pool])}路{self.number(1, 900)}弄{self.number(1, 60)}号{self.number(1, 6)}0{self.number(1, 4)}室"
        elif kind < 0.68:
            village = self.pick(VILLAGES[pool])
            s = f"{self.pick(ROADS[pool])}镇{village}村{self.pick(CN_DIGITS)}组{self.number(1, 99)}号" if self.chance(0.5) \
                else f"{village}村{self.number(1, 12)}组{self.number(1, 99)}号"
        elif kind < 0.76:
            s = f"{self.pick(['经济技术开发区', '高新技术开发区', '工业园区'])}{road}{self.number()}号"
        elif kind < 0.84:
            s = f"{road}{self.number()}号{self.pick(ESTATES[pool])}{self.number(1, 20)}#楼{self.number(1, 30)}0{self.number(1, 4)}"
        elif kind < 0.92:
            s = f"{road}{self.number(1, 300)}-{self.number(1, 20)}号"
        else:
            s = f"{road}{self.number()}号"
        s = prefix + s
        if self.chance(0.1):
            s = s.translate(WIDE)  # typed with the input method's full-width mode
        if self.chance(0.25):
            s += self.pick(NOTES)
        return s

    def record(self, spaced_note_ok=True):
        p, c, d = self.region()
        street = self.street(direct_city=not d)
        if not spaced_note_ok:
            while street.endswith(tuple(n for n in NOTES if n.startswith(" "))):
                street = self.street(direct_city=not d)
        return {
            "name": self.name(), "mobile": self.mobile(), "province": p, "city": c, "district": d,
            "street": street, "zip": self.zipcode(),
        }

    def start(self):
        """A buyer, the handset as written and a draw choosing how the text is laid out."""
        r = self.record()
        return r, self.written_mobile(r["mobile"]), self.rnd.random()

    def written_region(self, r, sep=" "):
        p, c, d = r["province"], r["city"], r["district"]
        style = self.rnd.random()
        if p in MUNICIPALITIES:
            parts = [short_province(p), c, d] if style < 0.5 else [c, d] if style < 0.8 else [short_province(p), d]
        elif p.endswith("特别行政区"):
            parts = [p, c, d] if style < 0.6 else [short_province(p), c, d]
        elif style < 0.8:
            parts = [p, c, d]
        else:
            shortc = c[:-1] if c.endswith("市") and len(c) > 2 else c
            parts = [short_province(p), shortc, d]
        return sep.join(x for x in parts if x)


def row(fmt, text, r, phone=""):
    street = r["street"]
    fields = [r["name"], r["mobile"] if r.get("has_mobile", True) else "", phone, province_field(r["province"]),
              r["city"], r["district"], street, r.get("zip_written", "")]
    escaped = text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
    return "\t".join([fmt, escaped] + fields)


def taobao(m):
    r = m.record()
    mob = m.written_mobile(r["mobile"])
    region = m.written_region(r)
    style = m.rnd.random()
    phone_w, phone = ("", "")
    if style < 0.3:
        if m.chance(0.4):
            phone_w, phone = m.phone()
        r["zip_written"] = r["zip"]
        text = f"{r['name']}，{mob}，{phone_w}，{region} {r['street']}，{r['zip']}"
    elif style < 0.55:
        r["zip_written"] = r["zip"]
        text = f"收货地址：{r['name']}，{mob}，{region} {r['street']} ，{r['zip']}"
    elif style < 0.7:
        phone_w, phone = m.phone()
        r["zip_written"] = r["zip"]
        text = f"收货地址:{r['name']}，{phone_w}，{mob},{region} {r['street']}（{r['zip']}）"
    elif style < 0.9:
        r["zip_written"] = r["zip"] if m.chance(0.6) else ""
        text = f"收货人：{r['name']}\n手机号码：{mob}\n所在地区：{region}\n详细地址：{r['street']}"
        if r["zip_written"]:
            text += f"\n邮编：{r['zip']}"
    else:
        text = f"{r['name']}，{mob}，{region} {r['street']}"
    return row("淘宝", text, r, phone)


def ebay(m):
    r, mob, style = m.start()
    phone_w, phone = ("", "")
    if style < 0.4:
        r["zip_written"] = r["zip"]
        if m.chance(0.3):
            phone_w, phone = m.phone()
        text = f"收货人：{r['name']}\n地址：{m.written_region(r, '')}{r['street']}\n邮编：{r['zip']}\n手机：{mob}"
        if phone_w:
            text += f"\n电话：{phone_w}"
    elif style < 0.7:
        r["zip_written"] = r["zip"]
        text = f"{r['name']}\n{m.written_region(r)} {r['street']}\n{r['zip']}\n中国\n{mob}"
    else:
        r["zip_written"] = r["zip"] if m.chance(0.5) else ""
        zip_part = f"，邮编：{r['zip']}" if r["zip_written"] else ""
        text = f"买家：{r['name']}，电话：{mob}，地址：{m.written_region(r, '')}{r['street']}{zip_part}"
    return row("易趣", text, r, phone)


def paipai(m):
    r = m.record(spaced_note_ok=False)
    phone_w, phone = m.phone() if m.chance(0.4) else ("", "")
    r["zip_written"] = r["zip"] if m.chance(0.8) else ""
    region = m.written_region(r, "")
    zip_part = f"({r['zip']})" if r["zip_written"] else ""
    text = f"{r['name']} {region} {r['street']}{zip_part} {r['mobile']}" + (f" {phone_w}" if phone_w else "")
    return row("拍拍", text, r, phone)


def other(m):
    r, mob, style = m.start()
    phone_w, phone = ("", "")
    if style < 0.15:
        phone_w, phone = m.phone()
        r["zip_written"] = r["zip"]
        p = r["province"]
        city_line = r["city"]
        text = (f"姓名:{r['name']}\n电话:{phone_w}\n手机:{mob}\n国家:中国\n省:{short_province(p) if not p.endswith('省') else p}\n"
                f"市:{city_line}\n地址:{r['district']}{r['street']}\n邮编:{r['zip']}")
    elif style < 0.3:
        text = f"收货人：{r['name']}\n地址：{m.written_region(r, '')}{r['street']}\n手机：{mob}"
    elif style < 0.45:
        text = f"{r['name']} {r['mobile']} {m.written_region(r, '')}{r['street']}"
    elif style < 0.58:
        text = f"{r['name']}，{mob}，{m.written_region(r, '')}{r['street']}"
    elif style < 0.7:
        r = m.record(spaced_note_ok=False)
        mob = r["mobile"]
        text = f"麻烦发到：{m.written_region(r, '')}{r['street']} {r['name']} {mob} 谢谢"
    elif style < 0.8:
        text = f"{mob} {r['name']}\n{m.written_region(r)} {r['street']}"
    elif style < 0.9:
        r["zip_written"] = r["zip"]
        text = f"联系人：{r['name']}\t联系电话：{r['mobile']}\t收货地址：{m.written_region(r)} {r['street']}\t邮编：{r['zip']}"
    else:
        text = f"【收货人】{r['name']} 【手机】{r['mobile']} 【地址】{m.written_region(r)} {r['street']}"
    return row("其他", text, r, phone)


HEADER = ("# Shop address texts by the window's formats and the fields recognition must find; written by "
          "scripts/make-address-texts.py.\n# Columns: format, text (\\n, \\t for line breaks and tabs), name, mobile, "
          "phone, province, city, district, address, zipcode.\n")


def write(path, pool, seed, per_format):
    m = Maker(pool, seed)
    lines = []
    for make in (taobao, ebay, paipai, other):
        lines += [make(m) for _ in range(per_format)]
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(HEADER + "\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    write(ROOT / "tests/fixtures/addresses/tuning-texts.tsv", "tuning", 7301, 200)
    write(ROOT / "bench/data/heldout-address-texts.tsv", "heldout", 7302, 250)
